// DecryptedItemApi: the item service as the operation handlers and the
// secret-reference resolution see it. DecryptedItemClient is its one
// implementation; the item, vault, file, share and Environment operations are
// added here as they are built.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_

namespace tev_sdk_decrypted_item_api {

class DecryptedItemApi {
 public:
  virtual ~DecryptedItemApi() = default;

 protected:
  DecryptedItemApi() = default;
  DecryptedItemApi(const DecryptedItemApi&) = default;
  DecryptedItemApi& operator=(const DecryptedItemApi&) = default;
};

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_
