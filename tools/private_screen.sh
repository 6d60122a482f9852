# Sourced by the measuring tools: a private Xvfb screen with openbox managing its windows (without
# a window manager a full-screen window keeps its 1024 x 768 on a larger screen), and a clean-up
# that ends every process they started, whichever of them has gone already. The tool keeps the
# process it measures in $running.
command -v openbox >/dev/null || { echo "needs openbox (apt-get install openbox)" >&2; exit 1; }
scratch=$(mktemp -d)
xvfb=""
manager=""
running=""
end_private_screen() {
    set +e
    [ -n "$running" ] && kill -KILL "$running" 2>/dev/null
    [ -n "$manager" ] && kill "$manager" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap end_private_screen EXIT

# A screen of WIDTHxHEIGHT, with DISPLAY set to it.
start_display() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$scratch/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$scratch/display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(cat "$scratch/display")"
    openbox --sm-disable >/dev/null 2>&1 &
    manager=$!
    sleep 1
}

stop_display() {
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
    manager=""
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
    : >"$scratch/display"
}
