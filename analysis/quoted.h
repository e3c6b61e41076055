// A word of a script as the tools' messages quote it.
#ifndef VETRASC_ANALYSIS_QUOTED_H_
#define VETRASC_ANALYSIS_QUOTED_H_

#include <string>
#include <string_view>

#include "format/lister.h"

namespace vetrasc {

/// 'text', with bytes outside printable ASCII as \xHH.
inline std::string Quoted(std::string_view text) {
  return "'" + Printable(text) + "'";
}

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_QUOTED_H_
