// Bringing a row into view, in the tree and in the byte view's pane.
// The state of keepInView: the page's sticky toolbar, and the watch on
// the row last brought into view.
// Where an element lies in the viewport.
export function rect(el) { return el.getBoundingClientRect(); }
export function createScroller(model) {
  return { doc: model.doc, root: model.doc.documentElement, tree: model.tree, toolbar: model.doc.querySelector(".tb"), keeper: null };
}
// Brings a row into view below the sticky toolbar and keeps it there
// while the tree settles. Folds are laid out only when they come near
// the view, at the height of one row until then (page.css), so the
// scroll itself brings in rows whose real height then pushes the row
// on, sometimes several layouts later; and while the page loads, the
// browser's own scroll to the fragment (which names no element) comes
// later still. So whenever the tree changes size, or the page finishes
// loading, the row is scrolled back if it has moved. The watch ends
// with the reader's own wheel, touch, pointer or key, or the next row
// brought into view; until then it costs nothing while the tree is
// still.
var ENDS = ["wheel", "touchstart", "pointerdown", "keydown"];
// With once, the row is brought into view and not watched: a click in the
// byte view, where the reader is working, must not have the page move
// under the pointer later.
export function keepInView(scroller, el, block, once) {
  var root = scroller.root, toolbar = scroller.toolbar;
  if (scroller.keeper) scroller.keeper.stop();
  var at = null, k = scroller.keeper = { stop: stop }, watch = new ResizeObserver(check);
  function stop() {
    watch.disconnect();
    removeEventListener("load", check);
    for (var i = 0; i < ENDS.length; i++) removeEventListener(ENDS[i], stop, true);
    if (scroller.keeper === k) scroller.keeper = null;
  }
  // The part of the window the sticky toolbar leaves free starts below it.
  function freeTop() { return toolbar ? Math.max(0, rect(toolbar).bottom) : 0; }
  function shown(r) { return r.top >= freeTop() && r.bottom <= root.clientHeight; }
  function place() {
    if (block !== "nearest" || !shown(rect(el))) {
      el.scrollIntoView({ block: block });
      var under = freeTop() - rect(el).top;
      if (under > 0) scrollBy(0, -under);
    }
    at = rect(el).top;
  }
  // A row centred is centred again wherever it moved; a row brought just
  // into view is moved only when it is out of view. Either may be out of
  // view without having moved: scrolled to while the folds around it were
  // still at their placeholder height, it can lie past the end the page
  // had then.
  function check() {
    var r = rect(el);
    if (!shown(r) || (block !== "nearest" && r.top !== at)) place(); else at = r.top;
  }
  place();
  if (once) { stop(); return; }
  for (var i = 0; i < ENDS.length; i++) addEventListener(ENDS[i], stop, true);
  if (scroller.doc.readyState !== "complete") addEventListener("load", check);
  watch.observe(scroller.tree);
}
// The byte view scrolls inside the side pane only: where the pane sits
// under the tree (narrow windows) the page stays on the clicked row.
export function revealRow(pane, row) {
  if (!pane || pane.scrollHeight <= pane.clientHeight) return;
  var r = rect(row), b = rect(pane);
  if (r.top < b.top) pane.scrollTop -= b.top - r.top;
  else if (r.bottom > b.bottom) pane.scrollTop += r.bottom - b.bottom;
}
