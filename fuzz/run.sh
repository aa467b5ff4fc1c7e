#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each one for a bounded
# time from its seed corpus fuzz/corpus/<name>/. New inputs go to
# build-fuzz/corpus/<name>/, never into the repository; a finding stops the
# run with a non-zero status and leaves its input in build-fuzz/findings/.
# Usage: fuzz/run.sh [seconds per target, default 20] [target names...]
#   e.g. a long run of one target: fuzz/run.sh 3600 reader
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD  # the targets work in a scratch directory of their own: absolute paths
seconds=${1:-20}
shift || true

# libFuzzer comes with clang's run-time libraries.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/t.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/t.cpp" -o "$probe/t" 2> /dev/null; then
  apt-get update && apt-get install -y clang libclang-rt-dev
fi

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKIT_FUZZ=ON -DKIT_TESTS=OFF -DKIT_SANITIZE=address,undefined > /dev/null
cmake --build build-fuzz -j2

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for target in build-fuzz/fuzz-bin/fuzz_*; do names+=("${target##*/fuzz_}"); done
fi
mkdir -p build-fuzz/findings
for name in "${names[@]}"; do
  mkdir -p "build-fuzz/corpus/$name" "fuzz/corpus/$name"
  log="build-fuzz/fuzz_$name.log"
  echo "== fuzz_$name for ${seconds}s"
  if "build-fuzz/fuzz-bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$root/build-fuzz/findings/$name-" \
      "$root/build-fuzz/corpus/$name" "$root/fuzz/corpus/$name" > "$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$log"
  else
    tail -n 60 "$log"
    echo "fuzz_$name: finding, its input is in build-fuzz/findings/"
    exit 1
  fi
done
