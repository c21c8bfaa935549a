// Interface benchmarks; each result is printed beside a baseline measured in the same run.
import benchFrame from "./frame.mjs";

await benchFrame();
