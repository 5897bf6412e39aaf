// tev_sdk_core::Client: one signed-in service account, shared by every
// invocation on its id. Its server client and item client come with client
// creation; until then a client carries nothing of its own.
#ifndef TEV_SDK_TEV_SDK_CORE_CLIENT_H_
#define TEV_SDK_TEV_SDK_CORE_CLIENT_H_

namespace tev_sdk_core {

class Client {
 public:
  virtual ~Client() = default;
};

}  // namespace tev_sdk_core

#endif  // TEV_SDK_TEV_SDK_CORE_CLIENT_H_
