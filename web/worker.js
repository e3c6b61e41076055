// The compiler's worker: compiles each text the page sends and answers with
// the result, so that typing never waits for a compilation. It runs the same
// module as the page (prepended to this script), started from a Blob URL.
self.onmessage = async (event) => {
  const {id, text, name} = event.data;
  let reply;
  try {
    const api = await vetrascReady;
    reply = {id, result: api.compile(text, name)};
  } catch (error) {
    reply = {id, error: String(error)};
  }
  const transfer = reply.result ? [reply.result.bytes.buffer] : [];
  self.postMessage(reply, transfer);
};
