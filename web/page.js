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

// The modes' parameters: each range with the figures its value is shown to, and the
// program's setter of the group it belongs to, called with the group's values.
const rangeValue = (id) => Number(document.getElementById(id).value);
const setFxaaThresholds = () => Module._msaaCubeSetFxaaThresholds(
  rangeValue('fxaa-least-contrast'),
  rangeValue('fxaa-least-relative-contrast'),
);
const parameterRanges = [
  { id: 'fxaa-least-contrast', digits: 4, set: setFxaaThresholds },
  { id: 'fxaa-least-relative-contrast', digits: 4, set: setFxaaThresholds },
  {
    id: 'fxaa-lone-blend',
    digits: 2,
    set: () => Module._msaaCubeSetFxaaLoneBlend(rangeValue('fxaa-lone-blend')),
  },
  {
    id: 'taa-blend',
    digits: 3,
    set: () => Module._msaaCubeSetTemporalBlend(rangeValue('taa-blend')),
  },
];

// A focused select or range keeps its arrows for itself; the loupe moves with them
// elsewhere. The program hears keys on the document as they go down to their target, so
// the window stops them before it does.
window.addEventListener(
  'keydown',
  function (event) {
    if (event.key.startsWith('Arrow') && event.target instanceof Element &&
      event.target.matches('select, input[type=range]')) {
      event.stopPropagation();
    }
  },
  true,
);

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
  });
  const subject = document.getElementById('lab-subject');
  subject.addEventListener('change', function () {
    Module._msaaCubeSetLabSubject(Number(subject.value));
  });
  const samples = document.getElementById('lab-samples');
  samples.addEventListener('change', function () {
    Module._msaaCubeSetLabSampleCount(Number(samples.value));
  });
  // A range's value reaches the lab as it is dragged, not only when it is let go.
  for (const range of parameterRanges) {
    document.getElementById(range.id).addEventListener('input', range.set);
  }
  const phases = document.getElementById('taa-phases');
  phases.addEventListener('change', function () {
    Module._msaaCubeSetTemporalPhases(Number(phases.value));
  });
  document.getElementById('lab-compare').addEventListener('change', function (event) {
    Module._msaaCubeSetLabCompare(event.target.checked);
  });
  document.getElementById('lab-loupe-zoom').addEventListener('change', function (event) {
    Module._msaaCubeSetLabLoupeZoom(Number(event.target.value));
  });
  document.getElementById('lab-loupe').addEventListener('change', function (event) {
    Module._msaaCubeSetLabLoupe(event.target.checked);
  });
  document.getElementById('lab-linear').addEventListener('change', function (event) {
    Module._msaaCubeSetLabLinearLight(event.target.checked);
  });
  document.getElementById('lab-pause').addEventListener('change', function (event) {
    Module._msaaCubeSetTurnPaused(event.target.checked);
  });
  document.getElementById('lab-step').addEventListener('click', function () {
    Module._msaaCubeStepTurn();
  });
  // The program's controls wait while the modes are measured: they would change what the
  // later steps measure. The program shows the steps, then hands over the JSON.
  document.getElementById('modes-button').addEventListener('click', function () {
    for (const id of buttonIds) document.getElementById(id).disabled = true;
    Module.msaaCubeShowText('modes-status', 'Measuring\u2026');
    modeImages.length = 0;
    Module._msaaCubeMeasureModes();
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

// A subject of the lab in the subject select.
Module.msaaCubeAddLabSubject = function (subject, name) {
  const option = document.createElement('option');
  option.value = String(subject);
  option.textContent = name;
  document.getElementById('lab-subject').append(option);
};

Module.msaaCubeShowLabState = function (modeA, modeB, compare, loupe, loupeZoom, linearLight,
  subject) {
  document.getElementById('lab-subject').value = String(subject);
  document.getElementById('lab-mode-a').value = String(modeA);
  document.getElementById('lab-mode-b').value = String(modeB);
  document.getElementById('lab-compare').checked = compare;
  document.getElementById('lab-loupe').checked = loupe;
  document.getElementById('lab-loupe-zoom').value = String(loupeZoom);
  document.getElementById('lab-linear').checked = linearLight;
  document.getElementById('lab-b').hidden = !compare;
};

// A sample count the lab offers, in the samples select.
Module.msaaCubeAddLabSampleCount = function (count) {
  const option = document.createElement('option');
  option.value = String(count);
  option.textContent = String(count);
  document.getElementById('lab-samples').append(option);
};

// The count asked and what the driver granted, whatever changed it.
Module.msaaCubeShowLabSamples = function (asked, granted, complete) {
  document.getElementById('lab-samples').value = String(asked);
  Module.msaaCubeShowText('lab-samples-granted', complete ? `granted ${granted}` : 'not complete');
};

// The parameters as the lab holds them, after its setters have held them to their ranges.
Module.msaaCubeShowModeParameters = function (leastContrast, leastRelativeContrast, loneBlend,
  phases, blend) {
  const values = [leastContrast, leastRelativeContrast, loneBlend, blend];
  parameterRanges.forEach(function (range, index) {
    document.getElementById(range.id).value = String(values[index]);
    Module.msaaCubeShowText(`${range.id}-value`, values[index].toFixed(range.digits));
  });
  document.getElementById('taa-phases').value = String(phases);
};

// The turn is stepped only while it is paused.
let turnPaused = false;
Module.msaaCubeShowTurnPaused = function (paused) {
  turnPaused = paused;
  document.getElementById('lab-pause').checked = paused;
  const step = document.getElementById('lab-step');
  if (!document.getElementById('lab-pause').disabled) step.disabled = !paused;
};

const buttonIds = [
  'msaa-button',
  'draw-mode-button',
  ...labSelectIds,
  'lab-subject',
  'lab-compare',
  'lab-loupe',
  'lab-loupe-zoom',
  'lab-linear',
  'lab-pause',
  'lab-step',
  'lab-samples',
  ...parameterRanges.map((range) => range.id),
  'taa-phases',
  'modes-button',
];

// All the controls usable again, Step while the turn is paused.
function enableControls() {
  for (const id of buttonIds) document.getElementById(id).disabled = false;
  document.getElementById('lab-step').disabled = !turnPaused;
}

// The program runs: the buttons work, and the drawing buffer follows the canvas's size
// on screen from now on (the observer reports the first size at once too).
Module.msaaCubeStarted = function () {
  enableControls();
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

// The measurement's images as PNG files, named as the benchmark's --dump names them, one
// by one before its figures come.
const modeImages = [];
Module.msaaCubeModeImage = function (name, png) {
  modeImages.push([name + '.png', png]);
};

// The measurement's figures as a table, built from the JSON itself so that the table and
// the download say the same; the modes not measured and why below it.
Module.msaaCubeModesMeasured = function (json, legend) {
  const report = JSON.parse(json);
  // null where the figure was not measured.
  const fixed = (digits) => (value) => (value === null ? '-' : value.toFixed(digits));
  const whole = (value) => (value === null ? '-' : String(value));
  const columns = [
    ['mode', (row) => row.mode + (row.msaa_samples === null ? '' : ' x' + row.msaa_samples) +
      (row.converged ? ' converged' : '')],
    ['space', (row) => row.color_space],
    ['samples per pixel', (row) => String(row.samples_per_pixel)],
    ['CPU ms', (row) => fixed(3)(row.cpu_ms)],
    ['GPU ms', (row) => fixed(3)(row.gpu_ms)],
    ['GPU IQR', (row) => (row.gpu_ms_spread === null ? '-' : row.gpu_ms_spread.map(fixed(3)).join('-'))],
    ['complete ms', (row) => fixed(3)(row.complete_ms)],
    ['x off', (row) => fixed(2)(row.ratio_to_off)],
    ['pattern RMS', (row) => fixed(4)(row.pattern_rms)],
    ['bound', (row) => fixed(3)(row.pattern_bound)],
    ['holds', (row) => (row.within_bound === null ? '-' : row.within_bound ? 'yes' : 'no')],
    ['solid max steps', (row) => whole(row.pattern_solid_max_error_steps)],
    ['PSNR dB', (row) => fixed(2)(row.pattern_psnr_db)],
    ['scene RMS', (row) => fixed(4)(row.scene_rms)],
    ['predicted off', (row) => whole(row.predicted_pixels_off)],
    ['pattern SSIM', (row) => fixed(4)(row.pattern_ssim)],
    ['pattern FLIP', (row) => fixed(4)(row.pattern_flip)],
    ['scene SSIM', (row) => fixed(4)(row.scene_ssim)],
    ['scene FLIP', (row) => fixed(4)(row.scene_flip)],
    ['flicker', (row) => fixed(4)(row.flicker)],
    ['scene flicker', (row) => fixed(4)(row.scene_flicker)],
    ['glossy', (row) => fixed(4)(row.subjects === null ? null : row.subjects.glossy)],
    ['texture', (row) => fixed(4)(row.subjects === null ? null : row.subjects.texture)],
    ['fence', (row) => fixed(4)(row.subjects === null ? null : row.subjects.fence)],
  ];
  const cell = (tag, text) => {
    const element = document.createElement(tag);
    element.textContent = text;
    return element;
  };
  const table = document.createElement('table');
  const caption = `${report.GL_RENDERER}, ${report.passes_per_mode} rounds of a timed pass a mode (medians)`;
  table.append(cell('caption', caption));
  const head = table.createTHead().insertRow();
  // (No destructuring in for-of: Emscripten 3.1.6's minifier drops it.)
  for (const column of columns) head.append(cell('th', column[0]));
  const body = table.createTBody();
  for (const row of report.modes) {
    const line = body.insertRow();
    for (const column of columns) line.append(cell('td', column[1](row)));
  }
  const output = document.getElementById('modes-output');
  output.replaceChildren(table);
  if (!report.reference_made) {
    output.append(cell('p', "This WebGL 2 takes no target of the reference's size: " +
      'the errors are not measured.'));
  }
  for (const mode of report.unmeasured) {
    output.append(cell('p', `${mode.mode} (${mode.color_space}): not measured, ${mode.reason}.`));
  }
  const download = document.getElementById('modes-download');
  if (download.href) URL.revokeObjectURL(download.href);
  download.href = URL.createObjectURL(new Blob([json], { type: 'application/json' }));
  download.hidden = false;
  // The images as one zip, and how to read its difference maps.
  const images = document.getElementById('modes-images');
  if (images.href) URL.revokeObjectURL(images.href);
  const zip = storedZip(modeImages, new Date());
  images.href = URL.createObjectURL(new Blob([zip], { type: 'application/zip' }));
  images.hidden = false;
  output.append(cell('p', `The images (${modeImages.length} PNGs in the zip): ${legend}.`));
  modeImages.length = 0;
  const done = `Measured ${report.modes.length} modes on ${report.GL_RENDERER}.`;
  Module.msaaCubeShowText('modes-status', done);
  enableControls();
};

// The browser took the WebGL context away: the message over the canvas until it gives it
// back, and the controls disabled meanwhile, as the program draws nothing.
Module.msaaCubeContextLost = function (measurementStopped) {
  document.getElementById('context-lost').hidden = false;
  for (const id of buttonIds) document.getElementById(id).disabled = true;
  if (measurementStopped) {
    Module.msaaCubeShowText('modes-status', 'Measurement stopped: the WebGL context was lost.');
  }
};

Module.msaaCubeContextRestored = function () {
  document.getElementById('context-lost').hidden = true;
  for (const id of buttonIds) document.getElementById(id).disabled = false;
};
