// Listening to the page's events: one short call the modules share, so
// that the minified page spells addEventListener once.

export function on(target, type, handler, capture) {
  target.addEventListener(type, handler, capture);
}

// An element that acts as a button: go() on a click, on Enter or on Space.
export function onActivate(el, go) {
  on(el, "click", go);
  on(el, "keydown", function (e) { if (e.key === "Enter" || e.key === " ") { e.preventDefault(); go(); } });
}
