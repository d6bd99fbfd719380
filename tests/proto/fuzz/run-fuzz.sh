#!/usr/bin/env bash
# Builds the relay's libFuzzer target with clang (outside the g++ build) and runs it.
# Usage: run-fuzz.sh SOURCE_DIR WORK_DIR SECONDS
# Exits 77 (skipped) when clang++ or libFuzzer is not installed.
set -euo pipefail
src=$1
work=$2
seconds=${3:-60}
CXX=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$CXX" ]; then
  echo "SKIPPED: clang++ not installed (apt-get install clang libclang-rt-14-dev)"
  exit 77
fi
mkdir -p "$work/gen" "$work/corpus"
protoc --cpp_out="$work/gen" -I "$src/proto" "$src/proto/relay.proto"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address -I "$src" -I "$work/gen" -w)
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long){return 0;}' |
     "$CXX" -x c++ -fsanitize=fuzzer - -o "$work/probe" 2>/dev/null; then
  echo "SKIPPED: clang++ has no libFuzzer runtime (apt-get install libclang-rt-14-dev)"
  exit 77
fi
"$CXX" "${flags[@]}" \
  "$src/tests/proto/fuzz/RelayFuzz.cpp" \
  "$src/proto/FrameCodec.cpp" \
  "$src/proto/HostPort.cpp" \
  "$src/server/relay/RelayCore.cpp" \
  "$src/server/relay/MemoryDirectory.cpp" \
  "$work/gen/relay.pb.cc" \
  $(pkg-config --libs protobuf) -o "$work/relay_fuzz"
# Seeds: a few well-formed sessions, so mutation starts from real traffic (when python3 is
# there to write them; the fuzzer also starts from nothing).
command -v python3 >/dev/null && python3 - "$work/corpus" <<'PY'
import struct, sys, os
out = sys.argv[1]
def frame(body): return struct.pack('>I', len(body)) + body
def field(num, wt, payload):
    tag = (num << 3) | wt
    b = bytearray()
    while True:
        x = tag & 0x7f; tag >>= 7
        b.append(x | (0x80 if tag else 0))
        if not tag: break
    if wt == 2:
        n = len(payload); lb = bytearray()
        while True:
            x = n & 0x7f; n >>= 7
            lb.append(x | (0x80 if n else 0))
            if not n: break
        return bytes(b) + bytes(lb) + payload
    return bytes(b) + payload
hello = field(1, 2, field(1, 2, b'0.1'))
rpc = field(15, 2, field(1, 0, b'\x04') + field(2, 2, b'chaal_done') + field(3, 0, b'\x02') + field(4, 2, field(3, 0, b'\x0a')))
seeds = {
  'hello': frame(hello),
  'lobby': frame(hello) + frame(field(4, 2, field(1, 2, b'FriendsLobby'))),
  'rpc': frame(rpc) * 3,
  'create': frame(field(6, 2, field(1, 2, b'x') + field(3, 2, field(1, 0, b'\x05') + field(2, 0, b'\x01')))),
}
for name, data in seeds.items():
    # Chunk header 254: client 2 gets the next 253 bytes of the session.
    chunked = bytearray()
    for i in range(0, len(data), 253):
        chunked.append(254)
        chunked += data[i:i+253]
    open(os.path.join(out, name), 'wb').write(bytes(chunked))
PY
echo "fuzzing for ${seconds}s"
"$work/relay_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 "$work/corpus"
