// The JavaScript interface to the compiler, appended to the WebAssembly
// module's loader. Once the module has loaded:
//
//   vetrasc.compile(text[, name]) -> {succeeded, diagnostics: [{line, message,
//       offset, length, range: {start: {line, character}, end}}],
//       warnings: [{name, message, offset, length, range}],
//       bytes: Uint8Array, listing, fields: [{offset, size, name, value}]}
//   vetrasc.preview(bytes) -> {render(inputs, size) -> Uint8ClampedArray,
//       close()}, or null when the compiled file does not load
//   vetrasc.version -> "MAJOR.MINOR"
//
// The diagnostics are the compiler's, all of them, in its order: the line
// zero-based as the tool prints it. The warnings are vetrasc-check's, in
// source order, each named as after -W ("matrix-name"). Offsets and lengths
// count the UTF-8 bytes of the text; a range is where vetrasc-check and the
// language server place them: zero-based lines that end at "\r\n", "\n" or a
// lone "\r", and characters in UTF-16 units, as JavaScript strings count them.
// The listing is headed by name ("script.kvb").
//
// A preview draws its file as vetrasc-run --image does: render({time,
// elapsed, parameters: [up to 6 values in declaration order], levelOffset:
// [x, y, z]}, size) gives size × size RGBA pixels, rows from the top; values
// left out are 0. close() frees the file's memory.
// In a page or a worker the interface is the global `vetrasc`, set when the
// promise `vetrascReady` resolves; under Node.js, require() returns that
// promise.
const vetrascReady = createVetrascModule().then((instance) => {
  const compileToJson = instance.cwrap("vetrasc_web_compile", "number",
                                       ["number", "number", "string"]);
  const encoder = new TextEncoder();

  function compile(text, name = "script.kvb") {
    const utf8 = encoder.encode(String(text));
    // One byte more, so that an empty text has a block too.
    const input = instance._malloc(utf8.length + 1);
    if (input === 0) throw new Error("Out of memory");
    instance.HEAPU8.set(utf8, input);
    const output = compileToJson(input, utf8.length, String(name));
    instance._free(input);
    if (output === 0) throw new Error("Out of memory");
    const result = JSON.parse(instance.UTF8ToString(output));
    instance._free(output);
    result.bytes = Uint8Array.from(result.bytes);
    return result;
  }

  // The inputs as the module reads them: Time, Elapsed, 6 parameters, 3 offsets.
  const kInputCount = 11;

  function preview(bytes) {
    const file = instance._malloc(bytes.length + 1);
    if (file === 0) throw new Error("Out of memory");
    instance.HEAPU8.set(bytes, file);
    const program = instance._vetrasc_web_preview_load(file, bytes.length);
    instance._free(file);
    if (program === 0) return null;
    const inputs = instance._malloc(kInputCount * 4);
    let pixels = 0;
    let pixelSize = 0;
    return {
      render({time = 0, elapsed = 0, parameters = [], levelOffset = []} = {}, size = 256) {
        if (size !== pixelSize) {
          instance._free(pixels);
          pixels = instance._malloc(size * size * 4);
          if (pixels === 0) throw new Error("Out of memory");
          pixelSize = size;
        }
        const values = new Float32Array(instance.HEAPU8.buffer, inputs, kInputCount);
        values.fill(0);
        values.set([time, elapsed]);
        values.set(parameters.slice(0, 6), 2);
        values.set(levelOffset.slice(0, 3), 8);
        instance._vetrasc_web_preview_render(program, inputs, size, pixels);
        return new Uint8ClampedArray(instance.HEAPU8.subarray(pixels, pixels + size * size * 4));
      },
      close() {
        instance._free(pixels);
        instance._free(inputs);
        instance._vetrasc_web_preview_free(program);
      },
    };
  }

  return Object.freeze({compile, preview,
                        version: instance.UTF8ToString(instance._vetrasc_version())});
});

if (typeof self !== "undefined") {
  self.vetrascReady = vetrascReady;
  vetrascReady.then((api) => {
    self.vetrasc = api;
  });
}
if (typeof module !== "undefined" && module.exports) module.exports = vetrascReady;
