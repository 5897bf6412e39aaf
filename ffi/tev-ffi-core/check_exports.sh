#!/usr/bin/env bash
# Compares the dynamic symbols defined by the shared library with the expected
# list, and refuses any OpenSSL, curl, JSON or C++ symbol among them.
set -euo pipefail
lib=$1 expected=$2
actual=$(nm -D --defined-only "$lib" | awk 'NF >= 3 {print $3}' | sort)
want=$(grep -v '^#' "$expected" | grep -v '^$' | sort || true)
if [ "$actual" != "$want" ]; then
  echo "exported symbols differ from $expected:"
  diff <(echo "$want") <(echo "$actual") || true
  exit 1
fi
if echo "$actual" | grep -E '^(_Z|SSL_|EVP_|OPENSSL|curl_|nlohmann)' ; then
  echo "library exports a C++ or third-party symbol"
  exit 1
fi
echo "exports ok: $(echo "$actual" | grep -c . || true) symbols"
