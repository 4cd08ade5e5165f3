// Instructions one run of a program executes, counted by valgrind's
// callgrind: a count the machine's load does not move, which times do.
import { spawnSync } from 'node:child_process';

export const haveValgrind = spawnSync('valgrind', ['--version'], { stdio: 'ignore' }).status === 0;

// The count for [program, ...args]; null without valgrind. Throws when the
// run fails.
export function instructions([program, ...args]) {
  if (!haveValgrind) return null;
  const r = spawnSync('valgrind', ['--tool=callgrind', '--callgrind-out-file=/dev/null', program, ...args],
    { encoding: 'utf8', stdio: ['ignore', 'ignore', 'pipe'] });
  const m = /Collected : (\d+)/.exec(r.stderr);
  if (r.status !== 0 || !m) throw new Error(`callgrind on ${program}: exit ${r.status} ${r.stderr.slice(-500)}`);
  return Number(m[1]);
}

export const millions = (n) => (n / 1e6).toFixed(1).padStart(8);
