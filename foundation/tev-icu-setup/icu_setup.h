// ICU's shared state, built once for the whole library before its first use.
//
// ICU builds some state the first time a facility is used: the root locale,
// the normalisation and UTS #46 data, the static sets of its regular
// expressions, its locale key and type data. Each is guarded by ICU's own
// once-flag, whose fast path is an atomic load inside the ICU library. The
// distribution's ICU is not built with ThreadSanitizer, so a thread that takes
// that fast path is not seen to be ordered after the thread that built the
// state, and its later copy of that state is reported as a race.
//
// ensure_set_up() builds all of it in one thread, behind one function-local
// static: every thread that calls it is ordered after that build by the C++
// static's guard, which every tool sees. Call it before using any of the ICU
// facilities above; after the first call it costs one acquire load.
//
// ICU's character properties (u_hasBinaryProperty, u_charType, u_toupper, ...)
// read tables compiled into the library and need no set-up.
#ifndef TEV_FOUNDATION_TEV_ICU_SETUP_ICU_SETUP_H_
#define TEV_FOUNDATION_TEV_ICU_SETUP_ICU_SETUP_H_

#include <unicode/uidna.h>

#include <cstdint>

namespace tev_icu_setup {

// The UTS #46 options of the library's one processor (the URL host parser's);
// the set-up converts one name with them, so that what ICU builds on a first
// conversion with these checks is built too.
inline constexpr std::uint32_t kUts46Options =
    UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;

// Builds ICU's shared state once per process (concurrent first callers wait
// for the one build). A facility whose data cannot be loaded is left unbuilt;
// its users see the failure from ICU as before.
void ensure_set_up();

}  // namespace tev_icu_setup

#endif  // TEV_FOUNDATION_TEV_ICU_SETUP_ICU_SETUP_H_
