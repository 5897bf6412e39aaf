#include "sdk/tev-user-agent/user_agent.h"

namespace tev_user_agent {

std::string TevUserAgent::to_string() const {
  std::string build = std::to_string(build_number);
  if (build_suffix.has_value()) {
    build += '-';
    build += *build_suffix;
  }
  std::string out;
  out.reserve(16 + client_id.size() + build.size() + device_uuid.size() + library_name.size() +
              library_version.size() + os.size() + os_version.size() + architecture.size());
  out += "1|";
  out += client_id;
  out += '|';
  out += build;
  out += '|';
  out += device_uuid;
  out += "|||";
  out += library_name;
  out += '|';
  out += library_version;
  out += '|';
  out += os;
  out += '|';
  out += os_version;
  out += '|';
  out += architecture;
  return out;
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const TevUserAgent& agent) {
  return f.write_str(agent.to_string());
}

}  // namespace tev_user_agent
