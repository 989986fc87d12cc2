#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (and the fuzz targets with clang's libFuzzer),
# then runs everything through CTest.
set -euo pipefail
ORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ORVANE_ROOT/scripts/deps.sh"
orvane_install "${ORVANE_RUNTIME_PACKAGES[@]}" "${ORVANE_TEST_PACKAGES[@]}"
orvane_ccache_env

JOBS="${JOBS:-$(nproc)}"
FUZZ="$ORVANE_ROOT/build-fuzz"
TEST="$ORVANE_ROOT/build-test"

# The fuzz targets' reports need line tables only (-g1), as the tests' do.
cmake -S "$ORVANE_ROOT" -B "$FUZZ" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVANE_FUZZ=ON >/dev/null
cmake --build "$FUZZ" -j "$JOBS" --target fuzzers

# Line tables (-g1) are all the sanitizers' reports need, and build much
# faster than full debug information.
cmake -S "$ORVANE_ROOT" -B "$TEST" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON \
  -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DORVANE_TESTS=ON -DORVANE_BENCH=ON -DORVANE_FUZZ_BUILD_DIR="$FUZZ" \
  -DORVANE_FUZZ_SECONDS="${ORVANE_FUZZ_SECONDS:-30}" >/dev/null
cmake --build "$TEST" -j "$JOBS"

cd "$TEST"
ctest --output-on-failure -j "$JOBS" "$@"
