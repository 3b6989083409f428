// The page's glue, run before the program starts: standard output into the report box,
// the program's texts into the page, the buttons to the same functions as the keys, and
// the canvas's size on screen to the program, which sizes the drawing buffer to it.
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

Module.onRuntimeInitialized = function () {
  document.getElementById('msaa-button').addEventListener('click', function () {
    Module._msaaCubeToggleMsaa();
  });
  document.getElementById('draw-mode-button').addEventListener('click', function () {
    Module._msaaCubeCycleDrawMode();
  });
};

const buttonIds = ['msaa-button', 'draw-mode-button'];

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
