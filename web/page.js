// The page's glue, run before the program starts: standard output into the report box,
// the program's texts into the page, the buttons to the same functions as the keys.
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
