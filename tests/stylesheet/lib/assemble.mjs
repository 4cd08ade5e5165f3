// Runs the build step that makes the installed stylesheet
// (stylesheet/assemble.cmake) on a directory of stylesheet sources, with the
// route text this tree's build generated from routes/routes.tsv and this
// tree's inlining steps (inline/).
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const cmake = process.env.PKT2HTML_CMAKE || 'cmake';
export const routeText = process.env.PKT2HTML_ROUTE_TEXT
  || path.join(repo, 'build', 'generated', 'routes', 'route_text.xpath');

// spawnSync's result of assembling `dir` (a copy of stylesheet/) into `out`;
// `args` are further -D definitions.
export function assembleSources(dir, out, args = []) {
  return spawnSync(cmake, [`-DSRC_DIR=${dir}`, `-DOUT=${out}`, `-DROUTE_TEXT=${routeText}`,
    `-DINLINE_DIR=${path.join(repo, 'inline')}`, ...args,
    '-P', path.join(dir, 'assemble.cmake')], { encoding: 'utf8' });
}
