# Sourced by the test scripts that run a built program: start_sample_platform PROGRAM OUTPUT_FILE starts the
# sample platform program on a free loopback port in the background, sets PID to its process and BASE to its
# address once it listens, and fails after 10 s without it.
start_sample_platform() {
  "$1" --port 0 >"$2" 2>&1 &
  PID=$!
  i=0
  while ! grep -q '^listening on ' "$2"; do
    i=$((i + 1)); [ $i -gt 200 ] && { echo "sample platform did not start"; return 1; }
    sleep 0.05
  done
  BASE=$(sed -n 's/^listening on //p' "$2")
}
