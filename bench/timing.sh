# What the command-line benchmarks share; sourced, not run.

# The best wall time of RUNS runs of a command, in seconds. Exit status 1
# (something was rejected) is a run like any other.
best() {
    local runs=$1 best=999
    shift
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s.%N)
        "$@" > /dev/null || [ $? -le 1 ]
        end=$(date +%s.%N)
        best=$(echo "$end - $start" | bc -l | awk -v b="$best" '{print ($1 < b) ? $1 : b}')
    done
    echo "$best"
}
