# shellcheck shell=sh
# Sourced by the checks that act once a program has begun writing: `file_wait FILE PID` looks for
# FILE every 10 ms while process PID runs, 30 s at most, and succeeds once FILE is there. A pause
# between looks leaves the processor to the program (a loop without one would take a core from it).
file_wait() {
    looks=0
    while [ ! -e "$1" ] && kill -0 "$2" 2>/dev/null && [ $looks -lt 3000 ]; do
        sleep 0.01
        looks=$((looks + 1))
    done
    [ -e "$1" ]
}
