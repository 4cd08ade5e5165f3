// What a cause or a status says, read from ../rules/outcomes.json (which
// says what each part is). This is how node reads it; the build puts the
// same object in the page in place of this module.
import { readFileSync } from "node:fs";

export const rules = JSON.parse(readFileSync(new URL("../rules/outcomes.json", import.meta.url), "utf8"));
