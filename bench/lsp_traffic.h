// Language-server traffic for the benchmarks: a typical 2 KB script and the
// framed messages that open and edit it.
#ifndef VETRASC_BENCH_LSP_TRAFFIC_H_
#define VETRASC_BENCH_LSP_TRAFFIC_H_

#include <string>

namespace vetrasc::bench {

/// A script of about 2 KB that compiles: the header and 35 statements.
std::string TypicalScript();
/// initialize and initialized, framed.
std::string InitializeMessages();
/// didOpen of `uri` with `text`, framed.
std::string OpenMessage(const std::string& uri, const std::string& text);
/// didChange of `uri` that puts `replacement` over the character at
/// (`line`, `character`), framed.
std::string ChangeMessage(const std::string& uri, int version, int line, int character,
                          const std::string& replacement);
/// shutdown and exit, framed.
std::string ShutdownMessages();

}  // namespace vetrasc::bench

#endif  // VETRASC_BENCH_LSP_TRAFFIC_H_
