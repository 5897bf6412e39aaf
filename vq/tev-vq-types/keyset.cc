#include "vq/tev-vq-types/keyset.h"

namespace tev_vq_types::keyset {

tev::Result<KeysetsResponse, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<KeysetsResponse>) {
  KeysetsResponse r;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"KeysetsResponse"}, tev_json::field("version", r.version),
                                tev_json::field("keysets", r.keysets)));
  return r;
}

}  // namespace tev_vq_types::keyset
