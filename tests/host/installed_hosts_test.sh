#!/usr/bin/env bash
# Installs the build, and runs a C host and a Java host against nothing but that installation.
set -euo pipefail
source=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/kuvo3" >/dev/null

cmake -S "$source/examples/c_host" -B "$work/c" -G Ninja -DCMAKE_PREFIX_PATH="$work/kuvo3" \
    -DCMAKE_C_FLAGS="-std=c99 -Wall -Wextra -Werror -pedantic" >/dev/null
cmake --build "$work/c"
"$work/c/c_host" | grep "sent 2 commands"

find "$work/kuvo3/share/kuvo3/java" "$source/tests/host/java" -name '*.java' -exec javac -d "$work/classes" {} +
java -Xcheck:jni -Djava.library.path="$work/kuvo3/lib" -cp "$work/classes" \
    com.kuvo.tools.bridge.VexaMessageBridge "$work/data"
