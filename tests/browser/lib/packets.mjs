// Packet rows the page tests use: the bundled samples and the tests' own
// packets (hostile text, no match, malformed, a body without its headers),
// all built by samples/make_samples.py.
import { readRows, samplesFile, hostileFile } from './pipeline.mjs';

export function allRows() {
  const samples = readRows(samplesFile);
  const hostile = readRows(hostileFile);
  return { samples, hostile, all: [...samples, ...hostile] };
}
