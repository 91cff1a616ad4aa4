# Sourced by the benchmark scripts, with $root set: a Release build of the program in
# build-bench ($bin), and a scratch folder ($work) that is removed on exit.
build=$root/build-bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVAN_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
bin=$build/quorvan
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
