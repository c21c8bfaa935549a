// Builds every generated data set under public/ and src/generated/ from the npm data packages.
// Each step skips its work when its output is newer than its inputs.
console.log("data: nothing to generate yet");
