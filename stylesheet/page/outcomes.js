// Outcomes by the rules of rules/outcomes.json, which the stylesheet reads
// too: the class of a number of a kind (an HTTP status, a PFCP cause), and
// the text a failure puts in front of the page title.
import { rules } from "./outcome_rules.js";

// The class of the whole number v (a number or its text) among the
// ranges of kind ("httpStatus", "pfcpCause"); "" for none.
export function outcomeClass(kind, v) {
  var n = typeof v === "number" ? v : String(v).trim() === "" ? NaN : +v, ranges = rules.ranges[kind] || [];
  if (Math.floor(n) !== n) return "";
  for (var i = 0; i < ranges.length; i++) if (n >= ranges[i].from && n <= ranges[i].to) return ranges[i]["class"];
  return "";
}
// What leads the page title for a failing value of class cls: "" when
// the class is no failure.
export function failureTitle(cls, value) {
  var t = rules.failureTitle, words = Object.prototype.hasOwnProperty.call(t.words, cls) ? t.words[cls] : "";
  return words ? words + t.between + value + t.after : "";
}
// The failing value of problem details: its members' values, as the
// rules list them, each that is there (members: key to value text). The
// values are packet text bound for the title, where nothing isolates
// them: they lose their bidirectional controls, so that an override in
// one reorders nothing after it (as the stylesheet does).
var BIDI_CONTROLS = /[\u200e\u200f\u202a-\u202e\u2066-\u2069]/g;
export function problemValue(members) {
  var out = [];
  rules.problemDetails.forEach(function (k) {
    var v = members[k] == null ? "" : String(members[k]).replace(BIDI_CONTROLS, "");
    if (v !== "") out.push(v);
  });
  return out.join(" ");
}
