// The page's glue, run before the program starts: standard output into the report box,
// the program's texts into the page, the buttons, selects and check boxes to the same
// functions as the keys, and the canvas's size on screen to the program, which sizes the
// drawing buffer to it.
Module.print = function (text) {
  const report = document.getElementById('report');
  report.textContent += text + '\n';
  console.log(text);
};

Module.printErr = function (text) {
  console.error(text);
};

Module.msaaCubeShowText = function (id, text) {
  const element = document.getElementById(id);
  if (element.textContent !== text) element.textContent = text;
};

Module.canvas = document.getElementById('canvas');

// A right drag moves the camera; it must not open the context menu.
Module.canvas.addEventListener('contextmenu', function (event) {
  event.preventDefault();
});

const labSelectIds = ['lab-mode-a', 'lab-mode-b'];

Module.onRuntimeInitialized = function () {
  document.getElementById('msaa-button').addEventListener('click', function () {
    Module._msaaCubeToggleMsaa();
  });
  document.getElementById('draw-mode-button').addEventListener('click', function () {
    Module._msaaCubeCycleDrawMode();
  });
  labSelectIds.forEach(function (id, half) {
    const select = document.getElementById(id);
    select.addEventListener('change', function () {
      Module._msaaCubeChooseLabMode(half, Number(select.value));
    });
    // A focused select keeps its arrows for itself; the loupe moves with them elsewhere.
    select.addEventListener('keydown', function (event) {
      if (event.key.startsWith('Arrow')) event.stopPropagation();
    });
  });
  document.getElementById('lab-compare').addEventListener('change', function (event) {
    Module._msaaCubeSetLabCompare(event.target.checked);
  });
  document.getElementById('lab-loupe').addEventListener('change', function (event) {
    Module._msaaCubeSetLabLoupe(event.target.checked);
  });
};

// A mode of the lab in both selects; one the browser cannot draw is disabled there, with
// its reason in its text and below the controls.
Module.msaaCubeAddLabMode = function (mode, name, available, reason) {
  for (const id of labSelectIds) {
    const option = document.createElement('option');
    option.value = String(mode);
    option.textContent = available ? name : `${name} (unavailable: ${reason})`;
    option.disabled = !available;
    if (!available) option.title = reason;
    document.getElementById(id).append(option);
  }
  if (!available) {
    const line = document.getElementById('lab-unavailable');
    line.textContent += `${line.textContent ? ' ' : ''}${name} is unavailable here: ${reason}.`;
  }
};

Module.msaaCubeShowLabState = function (modeA, modeB, compare, loupe) {
  document.getElementById('lab-mode-a').value = String(modeA);
  document.getElementById('lab-mode-b').value = String(modeB);
  document.getElementById('lab-compare').checked = compare;
  document.getElementById('lab-loupe').checked = loupe;
  document.getElementById('lab-b').hidden = !compare;
};

const buttonIds = ['msaa-button', 'draw-mode-button', ...labSelectIds, 'lab-compare', 'lab-loupe'];

// The program runs: the buttons work, and the drawing buffer follows the canvas's size
// on screen from now on (the observer reports the first size at once too).
Module.msaaCubeStarted = function () {
  for (const id of buttonIds) document.getElementById(id).disabled = false;
  new ResizeObserver(function () {
    Module._msaaCubeFitCanvas();
  }).observe(Module.canvas);
};

// The program cannot run here: the text over the canvas says why, in place of the
// figures it would show; the buttons stay disabled.
Module.msaaCubeFailed = function (message) {
  Module.msaaCubeShowText('msaa-state', message);
  Module.msaaCubeShowText('pass-time', '');
  Module.msaaCubeShowText('frame-rate', '');
};
