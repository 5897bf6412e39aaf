#include "foundation/tev-const-u8/const_u8.h"

namespace tev_const_u8 {

tev_log::FmtResult log_format(tev_log::Formatter& f, const InvalidNumber& e) {
  return f.write_str("Tried to construct a const u8 with an invalid number. Expected ") &&
         tev_log::format(f, static_cast<unsigned>(e.expected)) && f.write_str(" but found ") &&
         tev_log::format(f, static_cast<unsigned>(e.found));
}

std::string display(const InvalidNumber& e) { return tev_log::to_log_string(e); }

}  // namespace tev_const_u8
