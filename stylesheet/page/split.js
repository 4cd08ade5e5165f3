// The split between the tree and the side pane: a handle between them that
// the reader drags, or moves with the arrow keys, to give the byte view or
// the tree more room. The width is remembered for the page's session
// (sessionStorage, shared by the pages of one tab). It lives in a rule of
// the page's own style sheet, so no element gets a style.

import { on } from "./listen.js";
import { rect } from "./scroll.js";

var kKey = "pkt2html.side-width";
var kStep = 24;          // px per arrow key
var kMinSide = 220;      // px: the panel's labels and a few hex columns
var kMinTree = 260;      // px left to the tree

// The pane's width as a rule at the end of the page's style sheet, put
// in place of the one before. It holds only where the pane sits beside
// the tree (page.css stacks them below 800 px). False when the sheet
// refuses it. null takes the rule away, back to the style's own width.
function widthSetter(doc) {
  var sheet = doc.styleSheets[0], at = -1;
  if (!sheet) return null;
  return function (px) {
    try {
      if (at >= 0) sheet.deleteRule(at);
      at = -1;
      if (px === null) return true;
      at = sheet.insertRule("@media (min-width:800px){.js .sd{width:" + px + "px}}", sheet.cssRules.length);
      return true;
    } catch (e) {
      at = -1;
      return false;
    }
  };
}

// A width kept within what leaves both sides usable in a main area `room`
// pixels wide; NaN for a width that is not a number.
export function clampWidth(w, room) {
  if (typeof w !== "number" || !isFinite(w)) return NaN;
  return Math.round(Math.max(kMinSide, Math.min(w, room - kMinTree)));
}

// The pane's width at load when the reader kept none: wide enough for the
// byte view's rows (`need`, offset, hex and text) when that leaves the tree
// its minimum in `room`, else as wide as that allows; never narrower than
// the style's own width `now`. NaN when the style's width already serves.
export function fittedWidth(now, need, room) {
  if (!(need > now)) return NaN;
  return Math.max(now, Math.min(need, room - kMinTree));
}

export function bindSplit(doc) {
  var main = doc.querySelector(".mn"), side = main && main.querySelector(".sd");
  if (!side) return;
  var setWidth = widthSetter(doc);
  if (!setWidth) return;
  var handle = doc.createElement("div");
  handle.className = "sz";
  handle.tabIndex = 0;
  handle.setAttribute("role", "separator");
  handle.setAttribute("aria-orientation", "vertical");
  handle.setAttribute("aria-label", "Resize the byte view");
  main.insertBefore(handle, side);

  // A screen reader hears the pane's width in pixels, within the range
  // the handle allows at the main area's present width.
  function say(w) {
    var room = rect(main).width;
    handle.setAttribute("aria-valuemin", String(kMinSide));
    handle.setAttribute("aria-valuemax", String(Math.max(kMinSide, Math.round(room - kMinTree))));
    handle.setAttribute("aria-valuenow", String(Math.round(w)));
    handle.setAttribute("aria-valuetext", "byte view " + Math.round(w) + " pixels wide");
  }
  var chosen = false;   // the reader set the width, here or on an earlier page
  function set(w, keep) {
    w = clampWidth(w, rect(main).width);
    if (isNaN(w)) return;
    if (!setWidth(w)) return;
    say(w);
    if (!keep) return;
    chosen = true;
    try { sessionStorage.setItem(kKey, String(w)); } catch (e) { /* storage refused: the split still works */ }
  }
  say(rect(side).width);
  var kept = null;
  try { kept = sessionStorage.getItem(kKey); } catch (e) { kept = null; }
  if (kept !== null) { chosen = true; set(Number(kept), false); } else fitBytes();
  // Until the reader picks a width, it follows the window.
  on(doc.defaultView, "resize", function () {
    if (chosen || !setWidth(null)) return;
    say(rect(side).width);
    fitBytes();
  });

  // The byte view's rows as wide as they are, when the pane sits beside
  // the tree: the style gives the pane a share of the window, which cuts
  // off the text column in a window of 1000 px.
  function fitBytes() {
    var hx = side.querySelector(".hx");
    if (!hx || !doc.defaultView.matchMedia("(min-width:800px)").matches) return;
    var now = rect(side).width;
    var w = fittedWidth(now, now + hx.scrollWidth - hx.clientWidth, rect(main).width);
    if (!isNaN(w)) set(w, false);
  }

  var dragging = false;
  on(handle, "pointerdown", function (e) {
    if (e.button !== 0) return;
    dragging = true;
    handle.setPointerCapture(e.pointerId);
    e.preventDefault();
  });
  on(handle, "pointermove", function (e) {
    if (dragging) set(rect(main).right - e.clientX, false);
  });
  function end() {
    if (!dragging) return;
    dragging = false;
    set(rect(side).width, true);
  }
  on(handle, "pointerup", end);
  on(handle, "pointercancel", end);
  on(handle, "keydown", function (e) {
    var d = e.key === "ArrowLeft" ? kStep : e.key === "ArrowRight" ? -kStep : 0;
    if (!d) return;
    e.preventDefault();
    set(rect(side).width + d, true);
  });
}
