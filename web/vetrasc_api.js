// The JavaScript interface to the compiler, appended to the WebAssembly
// module's loader. Once the module has loaded:
//
//   vetrasc.compile(text[, name]) -> {succeeded, diagnostics: [{line, message,
//       offset, length, range: {start: {line, character}, end}, role,
//       shownRange, hints: [{message, range}]}],
//       bytes: Uint8Array, listing, fields: [{offset, size, name, value}]}
//   vetrasc.version -> "MAJOR.MINOR"
//
// A diagnostic's line is zero-based as the tool prints it; its offset and
// length count the UTF-8 bytes of the text; its range is where vetrasc-check
// and the language server place it: zero-based lines that end at "\r\n",
// "\n" or a lone "\r", and characters in UTF-16 units, as JavaScript strings
// count them. How vetrasc-check and the language server show it: its role,
// "error" for the first of a faulty statement's messages and "note" for those
// after it at the same token; shownRange, where it is shown (just after the
// token before, for something missing); and the hints after it, the tools'
// own notes ("did you mean"). The listing is headed by name ("script.kvb").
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

  return Object.freeze({compile, version: instance.UTF8ToString(instance._vetrasc_version())});
});

if (typeof self !== "undefined") {
  self.vetrascReady = vetrascReady;
  vetrascReady.then((api) => {
    self.vetrasc = api;
  });
}
if (typeof module !== "undefined" && module.exports) module.exports = vetrascReady;
