// The page's probe: what WebGL 2 can say about multisampling, asked on a context of its
// own (the scene's is left alone), shown as tables and offered as JSON in the layout of
// the desktop's `msaa-cube --probe --json` (docs/probe.schema.json). WebGL 2 cannot report
// sample positions, nor write one sample alone, so they are measured by drawing, twice.
// Roughly: in a 256 x 256 target every other pixel gets a rectangle that covers its
// samples left of and below a corner that moves 1/128 pixel further each column and row;
// the resolved pixel says how many samples lay inside, and the differences between
// neighbours say where each sample is, to within the rasteriser's snapping of the corners
// (1/16 pixel on SwiftShader). Exactly: a slanted edge through two whole-pixel vertices
// crosses a row of pixels 1/128 higher in each (a column: 1/128 further right), and is
// evaluated at the samples themselves; where the resolved count steps up is where the
// samples' y (x) values lie. Each rough position takes the nearest exact x and y.
(function () {
  'use strict';

  const GL = {
    RENDERBUFFER: 0x8d41,
    FRAMEBUFFER: 0x8d40,
    READ_FRAMEBUFFER: 0x8ca8,
    DRAW_FRAMEBUFFER: 0x8ca9,
    COLOR_ATTACHMENT0: 0x8ce0,
    DEPTH_ATTACHMENT: 0x8d00,
    RENDERBUFFER_SAMPLES: 0x8cab,
    SAMPLES: 0x80a9,
    MAX_SAMPLES: 0x8d57,
    COLOR_BUFFER_BIT: 0x4000,
    LINEAR: 0x2601,
    NEAREST: 0x2600,
    RGBA: 0x1908,
    UNSIGNED_BYTE: 0x1401,
    RGBA8: 0x8058,
    SRGB8_ALPHA8: 0x8c43,
    DEPTH_COMPONENT24: 0x81a6,
    TEXTURE_2D: 0x0de1,
    SAMPLE_ALPHA_TO_COVERAGE: 0x809e,
  };

  // The desktop probe's formats, in its order.
  const formats = [
    ['GL_RGB8', 0x8051, true],
    ['GL_RGBA8', 0x8058, true],
    ['GL_SRGB8_ALPHA8', 0x8c43, true],
    ['GL_RGB10_A2', 0x8059, true],
    ['GL_RGBA16F', 0x881a, true],
    ['GL_R11F_G11F_B10F', 0x8c3a, true],
    ['GL_RGBA32F', 0x8814, true],
    ['GL_DEPTH_COMPONENT16', 0x81a5, false],
    ['GL_DEPTH_COMPONENT24', 0x81a6, false],
    ['GL_DEPTH_COMPONENT32F', 0x8cac, false],
    ['GL_DEPTH24_STENCIL8', 0x88f0, false],
  ];

  const errorNames = {
    0x0: 'GL_NO_ERROR',
    0x500: 'GL_INVALID_ENUM',
    0x501: 'GL_INVALID_VALUE',
    0x502: 'GL_INVALID_OPERATION',
    0x505: 'GL_OUT_OF_MEMORY',
    0x506: 'GL_INVALID_FRAMEBUFFER_OPERATION',
    0x9242: 'GL_CONTEXT_LOST_WEBGL',
  };
  const statusNames = {
    0x8cd5: 'GL_FRAMEBUFFER_COMPLETE',
    0x8cd6: 'GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT',
    0x8cd7: 'GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT',
    0x8cd9: 'GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS',
    0x8cdd: 'GL_FRAMEBUFFER_UNSUPPORTED',
    0x8d56: 'GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE',
  };
  const enumName = (names, value) => (value in names ? names[value] : '0x' + value.toString(16).padStart(4, '0'));

  const probeSize = 64;
  const depthAttachment = 'GL_DEPTH_COMPONENT24';
  const sweepSteps = 128;
  const targetSize = 2 * sweepSteps;

  function clearErrors(gl) {
    for (let round = 0; round < 16 && gl.getError() !== 0; ++round) {
      // Bounded: a lost context answers with an error for ever.
    }
  }

  function takeError(gl) {
    const error = gl.getError();
    clearErrors(gl);
    return error;
  }

  // A fresh renderbuffer each time: a refused request would leave an earlier one's storage.
  function makeRenderbuffer(gl, format, samples, width, height) {
    const renderbuffer = gl.createRenderbuffer();
    gl.bindRenderbuffer(GL.RENDERBUFFER, renderbuffer);
    clearErrors(gl);
    gl.renderbufferStorageMultisample(GL.RENDERBUFFER, samples, format, width, height);
    const error = takeError(gl);
    const granted = error === 0 ? gl.getRenderbufferParameter(GL.RENDERBUFFER, GL.RENDERBUFFER_SAMPLES) : -1;
    gl.bindRenderbuffer(GL.RENDERBUFFER, null);
    return { renderbuffer, error, granted };
  }

  function makeFramebuffer(gl, attachments) {
    const framebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(GL.FRAMEBUFFER, framebuffer);
    // (Emscripten's minifier mangles a destructuring loop variable.)
    for (const attachment of attachments) {
      gl.framebufferRenderbuffer(GL.FRAMEBUFFER, attachment[0], GL.RENDERBUFFER, attachment[1]);
    }
    return framebuffer;
  }

  function listedCounts(gl, format) {
    clearErrors(gl);
    const counts = gl.getInternalformatParameter(GL.RENDERBUFFER, format, GL.SAMPLES);
    // A format WebGL 2 cannot render to answers with an error: it lists none.
    return takeError(gl) === 0 && counts ? Array.from(counts) : [];
  }

  function judge(gl, format, samples) {
    const colour = makeRenderbuffer(gl, format, samples, probeSize, probeSize).renderbuffer;
    const depth = makeRenderbuffer(gl, GL.DEPTH_COMPONENT24, samples, probeSize, probeSize).renderbuffer;
    const multisample = makeFramebuffer(gl, [[GL.COLOR_ATTACHMENT0, colour], [GL.DEPTH_ATTACHMENT, depth]]);
    const status = gl.checkFramebufferStatus(GL.FRAMEBUFFER);
    const resolveColour = makeRenderbuffer(gl, format, 0, probeSize, probeSize).renderbuffer;
    const resolve = makeFramebuffer(gl, [[GL.COLOR_ATTACHMENT0, resolveColour]]);
    gl.bindFramebuffer(GL.READ_FRAMEBUFFER, multisample);
    gl.bindFramebuffer(GL.DRAW_FRAMEBUFFER, resolve);
    clearErrors(gl);
    // The resolve as the program makes it.
    gl.blitFramebuffer(0, 0, probeSize, probeSize, 0, 0, probeSize, probeSize, GL.COLOR_BUFFER_BIT, GL.LINEAR);
    const resolveError = takeError(gl);
    gl.bindFramebuffer(GL.FRAMEBUFFER, null);
    for (const framebuffer of [multisample, resolve]) gl.deleteFramebuffer(framebuffer);
    for (const renderbuffer of [colour, depth, resolveColour]) gl.deleteRenderbuffer(renderbuffer);
    return {
      GL_RENDERBUFFER_SAMPLES: samples,
      status: enumName(statusNames, status),
      resolve: enumName(errorNames, resolveError),
    };
  }

  function probeFormat(gl, [name, format, colour], maxSamples) {
    const entry = { kind: colour ? 'colour' : 'depth', GL_SAMPLES: listedCounts(gl, format), requests: [] };
    for (let request = 1; request <= maxSamples + 1; ++request) {
      const grant = makeRenderbuffer(gl, format, request, probeSize, probeSize);
      gl.deleteRenderbuffer(grant.renderbuffer);
      entry.requests.push(
        grant.error === 0
          ? { samples: request, GL_RENDERBUFFER_SAMPLES: grant.granted }
          : { samples: request, error: enumName(errorNames, grant.error) },
      );
    }
    if (colour) entry.framebuffers = distinctGranted(entry).map((samples) => judge(gl, format, samples));
    return [name, entry];
  }

  // The counts granted for the requests up to the maximum, rising.
  function distinctGranted(entry) {
    const counts = new Set();
    for (const request of entry.requests.slice(0, -1)) {
      if ('GL_RENDERBUFFER_SAMPLES' in request) counts.add(request.GL_RENDERBUFFER_SAMPLES);
    }
    return [...counts].sort((a, b) => a - b);
  }

  // A program of two shaders, its one attribute at location 0.
  function linkedProgram(gl, attribute, vertexSource, fragmentSource) {
    const compile = (type, source) => {
      const shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      return shader;
    };
    const program = gl.createProgram();
    const vertex = compile(gl.VERTEX_SHADER, vertexSource);
    const fragment = compile(gl.FRAGMENT_SHADER, fragmentSource);
    gl.attachShader(program, vertex);
    gl.attachShader(program, fragment);
    gl.bindAttribLocation(program, 0, attribute);
    gl.linkProgram(program);
    gl.deleteShader(vertex);
    gl.deleteShader(fragment);
    return program;
  }

  function sweepProgram(gl) {
    return linkedProgram(gl, 'position', `#version 300 es
in vec2 position;
void main() { gl_Position = vec4(position / ${targetSize}.0 * 2.0 - 1.0, 0.0, 1.0); }`, `#version 300 es
precision mediump float;
out vec4 colour;
void main() { colour = vec4(1.0); }`);
  }

  // Column i and row j of read pixels: a rectangle from half a pixel before pixel
  // (2i, 2j) to the corner (2i + edge(i), 2j + edge(j)). Each edge sits at an odd multiple
  // of 1/256, where no sample of the usual 1/16 grid lies.
  function sweepVertices() {
    const edge = (step) => (step + 0.5) / sweepSteps;
    const vertices = new Float32Array(sweepSteps * sweepSteps * 12);
    let at = 0;
    for (let j = 0; j < sweepSteps; ++j) {
      for (let i = 0; i < sweepSteps; ++i) {
        const left = 2 * i - 0.5;
        const bottom = 2 * j - 0.5;
        const right = 2 * i + edge(i);
        const top = 2 * j + edge(j);
        vertices.set([left, bottom, right, bottom, right, top, left, bottom, right, top, left, top], at);
        at += 12;
      }
    }
    return vertices;
  }

  // Below the edge from (0, 0) to (128, 1) in the bottom row; right of the edge from
  // (c, 0) to (c + 1, 128) in column c, clear of the row.
  const slantedColumn = 200;
  function slantedVertices() {
    const n = sweepSteps;
    const c = slantedColumn;
    return new Float32Array([
      ...[0, -1, n, -1, n, 1, 0, -1, n, 1, 0, 0],
      ...[c, 0, c + 2, 0, c + 2, n, c, 0, c + 2, n, c + 1, n],
    ]);
  }

  // The samples' x and y values: a sample with y = k / 128 is lit in row columns k on,
  // one with x = k / 128 in the column's rows below k.
  function exactCoordinates(pixels, samples) {
    const count = (offset) => Math.round((pixels[offset] * samples) / 255);
    const xs = [];
    const ys = [];
    for (let k = 0; k < sweepSteps; ++k) {
      const row = count(k * 4) - (k > 0 ? count((k - 1) * 4) : 0);
      for (let n = 0; n < row; ++n) ys.push(k / sweepSteps);
      const inColumn = (row) => count((row * targetSize + slantedColumn) * 4);
      const column = (k > 0 ? inColumn(k - 1) : samples) - inColumn(k);
      for (let n = 0; n < column; ++n) xs.push(k / sweepSteps);
    }
    return { xs, ys };
  }

  // Each rough position takes the nearest unused exact value on each axis.
  function snapped(rough, exact) {
    if (exact.xs.length !== rough.length || exact.ys.length !== rough.length) return rough;
    const take = (values, wanted) => {
      let best = 0;
      for (let index = 1; index < values.length; ++index) {
        if (Math.abs(values[index] - wanted) < Math.abs(values[best] - wanted)) best = index;
      }
      return values.splice(best, 1)[0];
    };
    const xs = exact.xs.slice();
    const ys = exact.ys.slice();
    return rough.map(([x, y]) => [take(xs, x), take(ys, y)]);
  }

  function measurePositions(gl, samples) {
    const colour = makeRenderbuffer(gl, GL.RGBA8, samples, targetSize, targetSize);
    const multisample = makeFramebuffer(gl, [[GL.COLOR_ATTACHMENT0, colour.renderbuffer]]);
    const resolveColour = makeRenderbuffer(gl, GL.RGBA8, 0, targetSize, targetSize).renderbuffer;
    const resolve = makeFramebuffer(gl, [[GL.COLOR_ATTACHMENT0, resolveColour]]);
    let measured = [];
    gl.bindFramebuffer(GL.FRAMEBUFFER, multisample);
    if (colour.granted === samples && gl.checkFramebufferStatus(GL.FRAMEBUFFER) === 0x8cd5) {
      const program = sweepProgram(gl);
      const buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
      gl.useProgram(program);
      gl.viewport(0, 0, targetSize, targetSize);
      gl.clearColor(0, 0, 0, 0);
      // Draws the vertices, resolves and reads the whole target back.
      const drawn = (vertices) => {
        gl.bufferData(gl.ARRAY_BUFFER, vertices, gl.STATIC_DRAW);
        gl.bindFramebuffer(GL.FRAMEBUFFER, multisample);
        gl.clear(GL.COLOR_BUFFER_BIT);
        gl.drawArrays(gl.TRIANGLES, 0, vertices.length / 2);
        gl.bindFramebuffer(GL.READ_FRAMEBUFFER, multisample);
        gl.bindFramebuffer(GL.DRAW_FRAMEBUFFER, resolve);
        gl.blitFramebuffer(0, 0, targetSize, targetSize, 0, 0, targetSize, targetSize, GL.COLOR_BUFFER_BIT, GL.NEAREST);
        gl.bindFramebuffer(GL.FRAMEBUFFER, resolve);
        const read = new Uint8Array(targetSize * targetSize * 4);
        gl.readPixels(0, 0, targetSize, targetSize, GL.RGBA, GL.UNSIGNED_BYTE, read);
        return read;
      };
      const pixels = drawn(sweepVertices());
      // How many samples lie left of and below corner (i, j).
      const inside = (i, j) =>
        i < 0 || j < 0 ? 0 : Math.round((pixels[(2 * j * targetSize + 2 * i) * 4] * samples) / 255);
      for (let j = 0; j < sweepSteps; ++j) {
        for (let i = 0; i < sweepSteps; ++i) {
          const here = inside(i, j) - inside(i - 1, j) - inside(i, j - 1) + inside(i - 1, j - 1);
          for (let count = 0; count < here; ++count) measured.push([i / sweepSteps, j / sweepSteps]);
        }
      }
      measured = measured.length === samples ? snapped(measured, exactCoordinates(drawn(slantedVertices()), samples)) : [];
      gl.deleteBuffer(buffer);
      gl.deleteProgram(program);
    }
    gl.bindFramebuffer(GL.FRAMEBUFFER, null);
    for (const framebuffer of [multisample, resolve]) gl.deleteFramebuffer(framebuffer);
    for (const renderbuffer of [colour.renderbuffer, resolveColour]) gl.deleteRenderbuffer(renderbuffer);
    return measured;
  }

  // --- the sRGB resolve ---

  // A pixel with half its samples white, blitted into a texture: 188 is the average in linear
  // light, 128 that of the stored values.
  const linearHalf = 188;
  const encodedHalf = 128;
  const verdict = (value) =>
    Math.abs(value - linearHalf) <= 1 ? 'linear' : Math.abs(value - encodedHalf) <= 1 ? 'encoded' : 'other';

  // Where a horizontal (or vertical) line through the pixel has exactly half the measured
  // samples below (left of) it: [axis, offset], or null.
  function halvingEdge(measured) {
    const half = measured.length / 2;
    if (!Number.isInteger(half) || half < 1) return null;
    for (const axis of [1, 0]) {
      const values = measured.map((position) => position[axis]).sort((a, b) => a - b);
      if (values[half - 1] < values[half]) return [axis, (values[half - 1] + values[half]) / 2];
    }
    return null;
  }

  // A small target: the viewport is the sweep's, one unit a pixel.
  const resolveSize = 8;

  function drawHalfCovered(gl, program, buffer, edge) {
    // Every pixel covered below (left of) the edge, across the target.
    const far = resolveSize + 1;
    const vertical = edge[0] === 0;
    const offset = edge[1];
    const rectangles = [];
    for (let row = 0; row < resolveSize; ++row) {
      const corners = vertical ? [row, -1, row + offset, far] : [-1, row, far, row + offset];
      const left = corners[0];
      const bottom = corners[1];
      const right = corners[2];
      const top = corners[3];
      rectangles.push(left, bottom, right, bottom, right, top, left, bottom, right, top, left, top);
    }
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(rectangles), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    gl.useProgram(program);
    gl.viewport(0, 0, targetSize, targetSize);
    gl.clearColor(0, 0, 0, 0);
    gl.clear(GL.COLOR_BUFFER_BIT);
    gl.drawArrays(gl.TRIANGLES, 0, rectangles.length / 2);
  }

  // Blits the bound multisample framebuffer into a fresh texture and reads a pixel back.
  function resolvedInto(gl, multisample, format) {
    const texture = gl.createTexture();
    gl.bindTexture(GL.TEXTURE_2D, texture);
    gl.texStorage2D(GL.TEXTURE_2D, 1, format, resolveSize, resolveSize);
    gl.bindTexture(GL.TEXTURE_2D, null);
    const framebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(GL.FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(GL.FRAMEBUFFER, GL.COLOR_ATTACHMENT0, GL.TEXTURE_2D, texture, 0);
    gl.bindFramebuffer(GL.READ_FRAMEBUFFER, multisample);
    gl.blitFramebuffer(0, 0, resolveSize, resolveSize, 0, 0, resolveSize, resolveSize, GL.COLOR_BUFFER_BIT, GL.NEAREST);
    gl.bindFramebuffer(GL.FRAMEBUFFER, framebuffer);
    const pixel = new Uint8Array(4);
    gl.readPixels(1, 1, 1, 1, GL.RGBA, GL.UNSIGNED_BYTE, pixel);
    gl.bindFramebuffer(GL.FRAMEBUFFER, null);
    gl.deleteFramebuffer(framebuffer);
    gl.deleteTexture(texture);
    return pixel[0];
  }

  // One row: the pixel drawn into a multisample renderbuffer of `format` and blitted into a
  // texture of the same format (WebGL 2 resolves into no other).
  function halfResolved(gl, format, samples, edge) {
    const colour = makeRenderbuffer(gl, format, samples, resolveSize, resolveSize);
    const multisample = makeFramebuffer(gl, [[GL.COLOR_ATTACHMENT0, colour.renderbuffer]]);
    let value = null;
    if (colour.granted === samples && gl.checkFramebufferStatus(GL.FRAMEBUFFER) === 0x8cd5) {
      const program = sweepProgram(gl);
      const buffer = gl.createBuffer();
      drawHalfCovered(gl, program, buffer, edge);
      value = resolvedInto(gl, multisample, format);
      gl.deleteBuffer(buffer);
      gl.deleteProgram(program);
    }
    gl.bindFramebuffer(GL.FRAMEBUFFER, null);
    gl.deleteFramebuffer(multisample);
    gl.deleteRenderbuffer(colour.renderbuffer);
    return value;
  }

  // WebGL 2 has no sample mask: the pattern halves the samples where drawing found them.
  function srgbResolve(gl, name, format, samples, measured) {
    const row = (source, destination, framebufferSrgb, value, unavailable) => ({
      format: source,
      GL_RENDERBUFFER_SAMPLES: samples,
      destination,
      GL_FRAMEBUFFER_SRGB: framebufferSrgb,
      value,
      verdict: value === null ? null : verdict(value),
      unavailable: value === null ? unavailable : null,
    });
    const edge = halvingEdge(measured);
    let why = null;
    if (samples < 2 || samples % 2 !== 0) why = samples === 1 ? 'one sample has no half' : `${samples} samples have no half`;
    else if (measured.length !== samples) why = 'the sample positions were not found';
    else if (!edge) why = 'no straight edge halves the measured samples';
    const incomplete = 'the framebuffer is not complete';
    return [
      row(name, name, false, null, 'WebGL 2 has no GL_FRAMEBUFFER_SRGB switch: it encodes into sRGB always'),
      row(name, name, null, why ? null : halfResolved(gl, format, samples, edge), why || incomplete),
      row(name, 'GL_RGBA8', null, null, 'WebGL 2 resolves a multisample renderbuffer into its own format only'),
      row('GL_RGBA8', 'GL_RGBA8', null, why ? null : halfResolved(gl, GL.RGBA8, samples, edge), why || incomplete),
    ];
  }

  // --- the alpha-to-coverage curve ---

  const alphaSteps = 64;
  const alphaBlock = 4;
  // Wider than the row of blocks: one unit a pixel.
  const alphaViewport = 512;

  function alphaProgram(gl) {
    return linkedProgram(gl, 'vertex', `#version 300 es
in vec3 vertex;
out float alpha;
void main() {
  alpha = vertex.z;
  gl_Position = vec4(vertex.xy / ${alphaViewport}.0 * 2.0 - 1.0, 0.0, 1.0);
}`, `#version 300 es
precision highp float;
in float alpha;
out vec4 colour;
void main() { colour = vec4(1.0, 1.0, 1.0, alpha); }`);
  }

  // Block k of alphaBlock x alphaBlock pixels drawn with alpha k / alphaSteps; the count
  // of samples lit in each pixel from its resolved value (WebGL 2 has no sample mask).
  function alphaToCoverage(gl, samples) {
    const blocks = alphaSteps + 1;
    const width = blocks * alphaBlock;
    const curve = { samples, steps: alphaSteps, block: alphaBlock, readBack: 'resolved', lit: [], dithers: [], unavailable: null };
    const colour = makeRenderbuffer(gl, GL.RGBA8, samples, width, alphaBlock);
    const multisample = makeFramebuffer(gl, [[GL.COLOR_ATTACHMENT0, colour.renderbuffer]]);
    const complete = colour.granted === samples && gl.checkFramebufferStatus(GL.FRAMEBUFFER) === 0x8cd5;
    const resolveColour = makeRenderbuffer(gl, GL.RGBA8, 0, width, alphaBlock).renderbuffer;
    const resolve = makeFramebuffer(gl, [[GL.COLOR_ATTACHMENT0, resolveColour]]);
    if (!complete) {
      curve.unavailable = 'the framebuffer is not complete';
    } else {
      const vertices = [];
      for (let step = 0; step < blocks; ++step) {
        const a = step / alphaSteps;
        const left = step * alphaBlock;
        const right = left + alphaBlock;
        vertices.push(left, 0, a, right, 0, a, right, alphaBlock, a, left, 0, a, right, alphaBlock, a, left, alphaBlock, a);
      }
      const program = alphaProgram(gl);
      const buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(vertices), gl.STATIC_DRAW);
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 0, 0);
      gl.useProgram(program);
      gl.viewport(0, 0, alphaViewport, alphaViewport);
      gl.bindFramebuffer(GL.FRAMEBUFFER, multisample);
      gl.clearColor(0, 0, 0, 0);
      gl.clear(GL.COLOR_BUFFER_BIT);
      gl.enable(GL.SAMPLE_ALPHA_TO_COVERAGE);
      gl.drawArrays(gl.TRIANGLES, 0, vertices.length / 3);
      gl.disable(GL.SAMPLE_ALPHA_TO_COVERAGE);
      gl.bindFramebuffer(GL.READ_FRAMEBUFFER, multisample);
      gl.bindFramebuffer(GL.DRAW_FRAMEBUFFER, resolve);
      gl.blitFramebuffer(0, 0, width, alphaBlock, 0, 0, width, alphaBlock, GL.COLOR_BUFFER_BIT, GL.NEAREST);
      gl.bindFramebuffer(GL.FRAMEBUFFER, resolve);
      const pixels = new Uint8Array(width * alphaBlock * 4);
      gl.readPixels(0, 0, width, alphaBlock, GL.RGBA, GL.UNSIGNED_BYTE, pixels);
      const count = (x, y) => Math.round((pixels[(y * width + x) * 4] * samples) / 255);
      for (let step = 0; step < blocks; ++step) {
        const first = count(step * alphaBlock, 0);
        let differs = false;
        for (let y = 0; y < alphaBlock; ++y) {
          for (let x = 0; x < alphaBlock; ++x) differs = differs || count(step * alphaBlock + x, y) !== first;
        }
        curve.lit.push(first);
        curve.dithers.push(differs);
      }
      gl.deleteBuffer(buffer);
      gl.deleteProgram(program);
    }
    gl.bindFramebuffer(GL.FRAMEBUFFER, null);
    for (const framebuffer of [multisample, resolve]) gl.deleteFramebuffer(framebuffer);
    for (const renderbuffer of [colour.renderbuffer, resolveColour]) gl.deleteRenderbuffer(renderbuffer);
    return curve;
  }

  // "0 from 0, 1 from 13/64, ...": each count and the alpha it starts at.
  function coverageSteps(curve) {
    const alphaText = (step) => (step === 0 ? '0' : step === curve.steps ? '1' : `${step}/${curve.steps}`);
    return curve.lit
      .map((lit, step) => (step === 0 || lit !== curve.lit[step - 1] ? `${lit} from ${alphaText(step)}` : null))
      .filter((text) => text !== null)
      .join(', ');
  }

  function coverageDithering(curve) {
    const dithering = curve.dithers.filter((value) => value).length;
    return dithering === 0 ? 'no' : `at ${dithering} of ${curve.dithers.length} steps`;
  }

  function probe(version) {
    const canvas = document.createElement('canvas');
    canvas.width = 1;
    canvas.height = 1;
    const gl = canvas.getContext('webgl2', { antialias: false });
    if (!gl) return null;
    // Float formats render only with this extension.
    gl.getExtension('EXT_color_buffer_float');
    const debug = gl.getExtension('WEBGL_debug_renderer_info');
    const report = {
      report: 'msaa-cube multisample probe',
      layout: 1,
      program: 'msaa-cube page ' + version,
      api: 'WebGL 2',
      GL_VENDOR: gl.getParameter(debug ? debug.UNMASKED_VENDOR_WEBGL : gl.VENDOR),
      GL_RENDERER: gl.getParameter(debug ? debug.UNMASKED_RENDERER_WEBGL : gl.RENDERER),
      GL_VERSION: gl.getParameter(gl.VERSION),
      limits: {
        GL_MAX_SAMPLES: gl.getParameter(GL.MAX_SAMPLES),
        GL_MAX_COLOR_TEXTURE_SAMPLES: null,
        GL_MAX_DEPTH_TEXTURE_SAMPLES: null,
        GL_MAX_INTEGER_SAMPLES: null,
      },
      missing: [
        'WebGL 2: no multisample textures, no texture sample limits, no reported sample positions.',
      ],
      depthAttachment,
      formats: {},
      positions: [],
    };
    const maxSamples = report.limits.GL_MAX_SAMPLES;
    for (const format of formats) {
      const [name, entry] = probeFormat(gl, format, maxSamples);
      report.formats[name] = entry;
    }
    const counts = new Set();
    for (const entry of Object.values(report.formats)) {
      if (entry.kind === 'colour') distinctGranted(entry).forEach((count) => counts.add(count));
    }
    for (const samples of [...counts].sort((a, b) => a - b)) {
      report.positions.push({
        samples,
        GL_SAMPLE_POSITION: null,
        measured: measurePositions(gl, samples),
        agree: null,
        differing: [],
      });
    }
    report.srgbResolve = [];
    for (const format of formats.filter(([name]) => name.includes('SRGB'))) {
      for (const samples of distinctGranted(report.formats[format[0]])) {
        const positions = report.positions.find((entry) => entry.samples === samples);
        report.srgbResolve.push(...srgbResolve(gl, format[0], format[1], samples, positions ? positions.measured : []));
      }
    }
    report.alphaToCoverage = report.positions.map((entry) => alphaToCoverage(gl, entry.samples));
    clearErrors(gl);
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return report;
  }

  // --- showing it ---

  function cell(row, text, header) {
    const element = document.createElement(header ? 'th' : 'td');
    element.textContent = text;
    row.appendChild(element);
  }

  function table(caption, header, rows) {
    const element = document.createElement('table');
    const title = document.createElement('caption');
    title.textContent = caption;
    element.appendChild(title);
    const head = element.createTHead().insertRow();
    header.forEach((text) => cell(head, text, true));
    const body = element.createTBody();
    for (const row of rows) {
      const line = body.insertRow();
      row.forEach((text) => cell(line, text, false));
    }
    return element;
  }

  const positionsText = (list) => list.map(([x, y]) => `(${x}, ${y})`).join(' ');

  function show(report, output) {
    output.replaceChildren();
    const max = report.limits.GL_MAX_SAMPLES;
    output.appendChild(
      table(
        'What WebGL 2 says',
        ['name', 'value'],
        [
          ['GL_RENDERER', report.GL_RENDERER],
          ['GL_VENDOR', report.GL_VENDOR],
          ['GL_VERSION', report.GL_VERSION],
          ...Object.entries(report.limits).map(([name, value]) => [name, value === null ? '(not there)' : value]),
        ],
      ),
    );
    output.appendChild(
      table(
        'Sample counts per format: listed by getInternalformatParameter, and granted for each request from 1 up',
        ['format', 'listed', `granted for 1..${max}`, `asking ${max + 1}`],
        Object.entries(report.formats).map(([name, entry]) => {
          const granted = entry.requests.slice(0, -1);
          const above = entry.requests[entry.requests.length - 1];
          return [
            name,
            entry.GL_SAMPLES.length ? entry.GL_SAMPLES.join(' ') : 'none',
            granted.map((request) => ('error' in request ? '-' : request.GL_RENDERBUFFER_SAMPLES)).join(' '),
            above.error ? 'refused, ' + above.error : 'granted ' + above.GL_RENDERBUFFER_SAMPLES,
          ];
        }),
      ),
    );
    output.appendChild(
      table(
        `Colour formats at each count granted, with a ${depthAttachment} attachment; resolve: a blit into a single-sample target`,
        ['format', 'samples', 'status', 'resolve'],
        Object.entries(report.formats).flatMap(([name, entry]) =>
          (entry.framebuffers || []).map((verdict) => [
            name,
            verdict.GL_RENDERBUFFER_SAMPLES,
            verdict.status,
            verdict.resolve,
          ]),
        ),
      ),
    );
    output.appendChild(
      table(
        'Sample positions found by drawing (WebGL 2 cannot report them), x, y from the bottom left corner',
        ['samples', 'measured'],
        report.positions.map((entry) => [entry.samples, entry.measured.length ? positionsText(entry.measured) : '(none)']),
      ),
    );
    output.appendChild(
      table(
        `sRGB resolve: a pixel with half its samples white (a pattern halving the samples found), blitted into a texture; linear light gives ${linearHalf}, an average of the stored values ${encodedHalf}`,
        ['format', 'samples', 'into', 'GL_FRAMEBUFFER_SRGB', 'read', 'verdict'],
        report.srgbResolve.map((row) => [
          row.format,
          row.GL_RENDERBUFFER_SAMPLES,
          row.destination,
          row.GL_FRAMEBUFFER_SRGB === null ? '(none)' : row.GL_FRAMEBUFFER_SRGB ? 'on' : 'off',
          row.value === null ? '-' : row.value,
          row.value === null ? row.unavailable : row.verdict,
        ]),
      ),
    );
    output.appendChild(
      table(
        `Alpha to coverage: the samples lit in a pixel for alpha 0, 1/${alphaSteps} ... 1 (from the resolved value), where the count changes; dithers: pixels of a ${alphaBlock} x ${alphaBlock} block of one alpha lit differently`,
        ['samples', 'lit', 'dithers'],
        report.alphaToCoverage.map((curve) =>
          curve.unavailable === null
            ? [curve.samples, coverageSteps(curve), coverageDithering(curve)]
            : [curve.samples, `(${curve.unavailable})`, '-'],
        ),
      ),
    );
  }

  function start() {
    const button = document.getElementById('probe-button');
    const download = document.getElementById('probe-download');
    const output = document.getElementById('probe-output');
    const status = document.getElementById('probe-status');
    button.addEventListener('click', () => {
      button.disabled = true;
      status.textContent = 'Probing\u2026';
      // After the status has been drawn: the probe takes a moment.
      requestAnimationFrame(() =>
        setTimeout(() => {
          let report;
          try {
            report = probe(document.querySelector('main').dataset.version);
          } catch (error) {
            status.textContent = 'The probe failed: ' + error.message;
            return;
          } finally {
            button.disabled = false;
          }
          if (!report) {
            status.textContent = 'This browser gives no WebGL 2 context for the probe.';
            return;
          }
          show(report, output);
          if (download.href) URL.revokeObjectURL(download.href);
          const json = JSON.stringify(report, null, 2) + '\n';
          download.href = URL.createObjectURL(new Blob([json], { type: 'application/json' }));
          download.hidden = false;
          status.textContent = 'Probed ' + report.GL_RENDERER + '.';
        }),
      );
    });
  }

  start();
})();
