// Interface benchmarks; each result is printed beside a baseline measured in the same run.
console.log("bench-web: no interface benchmarks yet");
