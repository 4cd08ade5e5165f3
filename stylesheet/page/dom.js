// The page's DOM contract, read from dom.json (which says what each name
// is): maps from the names the script uses to what the page spells, for
// element ids, data-* attributes, classes, and value lengths in hex
// digits. This is how node reads it; the build puts the same maps in the
// page in place of this module.
import { readFileSync } from "node:fs";

const contract = JSON.parse(readFileSync(new URL("./dom.json", import.meta.url), "utf8"));
function spelled(section, field) {
  var out = {};
  for (var name in section) out[name] = section[name][field];
  return out;
}
export const ids = spelled(contract.ids, "id");
export const attributes = spelled(contract.attributes, "name");
export const classes = spelled(contract.classes, "class");
export const lengths = spelled(contract.lengths, "hexDigits");
