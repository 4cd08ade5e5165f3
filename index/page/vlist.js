// A list box of any length whose options are drawn only while near the
// view, at a fixed height each, so that 20,000 rows cost what 40 do. The
// focus stays on the box and aria-activedescendant names the current
// option, which is always drawn; the keyboard moves it (arrows, Page Up and
// Down, Home, End) and the selection follows; Enter hands the option on.

var kOverscan = 8;

// box: the element with role listbox; prefix: the options' id prefix;
// height: an option's height in CSS pixels, as the style sheet sets it;
// draw(el, i): fills option i; onSelect(i): the current option changed;
// onEnter(i): Enter on the current option; onKey(e, i): any other key,
// returning true when it handled it.
export function createList(box, prefix, height, handlers) {
  var doc = box.ownerDocument;
  var spacer = doc.createElement("div");
  spacer.setAttribute("role", "none");
  spacer.className = "vsp";
  box.appendChild(spacer);
  var list = { box: box, spacer: spacer, prefix: prefix, height: height, handlers: handlers, count: 0, current: -1, drawn: new Map(), frame: 0 };
  box.addEventListener("scroll", function () {
    if (!list.frame) list.frame = requestAnimationFrame(function () { list.frame = 0; drawList(list); });
  });
  box.addEventListener("keydown", function (e) { onKey(list, e); });
  box.addEventListener("click", function (e) {
    var el = e.target.closest && e.target.closest("[role=option]");
    if (!el || !box.contains(el)) return;
    var i = Number(el.dataset.i);
    if (handlers.onClick && handlers.onClick(e, i)) return;
    selectRow(list, i);
  });
  return list;
}

// A new set of options: n of them, the current one cur (or none, -1).
export function resetList(list, n, cur) {
  list.count = n;
  list.current = cur >= 0 && cur < n ? cur : -1;
  list.drawn.forEach(function (el) { el.remove(); });
  list.drawn.clear();
  list.spacer.style.height = n * list.height + "px";
  if (list.current >= 0) revealRow(list, list.current);
  else list.box.scrollTop = 0;
  drawList(list);
}

// Draws the options near the view (and the current one), and only those.
function drawList(list) {
  var box = list.box, h = list.height;
  var first = Math.max(0, Math.floor(box.scrollTop / h) - kOverscan);
  var last = Math.min(list.count - 1, Math.ceil((box.scrollTop + box.clientHeight) / h) + kOverscan);
  list.drawn.forEach(function (el, i) {
    if ((i < first || i > last) && i !== list.current) { el.remove(); list.drawn.delete(i); }
  });
  for (var i = first; i <= last; i++) drawRow(list, i);
  if (list.current >= 0) drawRow(list, list.current);
  if (list.current >= 0) box.setAttribute("aria-activedescendant", list.prefix + list.current);
  else box.removeAttribute("aria-activedescendant");
}

function drawRow(list, i) {
  var el = list.drawn.get(i);
  if (!el) {
    el = list.box.ownerDocument.createElement("div");
    el.setAttribute("role", "option");
    el.id = list.prefix + i;
    el.dataset.i = String(i);
    el.setAttribute("aria-posinset", String(i + 1));
    el.setAttribute("aria-setsize", String(list.count));
    el.style.top = i * list.height + "px";
    list.handlers.draw(el, i);
    list.spacer.appendChild(el);
    list.drawn.set(i, el);
  }
  var on = i === list.current;
  el.setAttribute("aria-selected", on ? "true" : "false");
  el.classList.toggle("cur", on);
}

// Redraws the options drawn (their content changed, not their number).
export function redrawList(list) {
  list.drawn.forEach(function (el) { el.remove(); });
  list.drawn.clear();
  drawList(list);
}

// Scrolls the box the least that shows option i whole.
function revealRow(list, i) {
  var box = list.box, top = i * list.height, bottom = top + list.height;
  if (top < box.scrollTop) box.scrollTop = top;
  else if (bottom > box.scrollTop + box.clientHeight) box.scrollTop = bottom - box.clientHeight;
}

// Makes option i the current one, brings it into view and tells the owner.
export function selectRow(list, i, quiet) {
  if (i < 0 || i >= list.count) return;
  var before = list.current;
  list.current = i;
  revealRow(list, i);
  var old = list.drawn.get(before);
  if (old) { old.setAttribute("aria-selected", "false"); old.classList.remove("cur"); }
  drawList(list);
  if (!quiet) list.handlers.onSelect(i);
}

function onKey(list, e) {
  if (e.altKey || e.ctrlKey || e.metaKey) return;
  var n = list.count, cur = list.current, page = Math.max(1, Math.floor(list.box.clientHeight / list.height) - 1), to = null;
  if (!n) return;
  switch (e.key) {
    case "ArrowDown": to = cur < 0 ? 0 : Math.min(n - 1, cur + 1); break;
    case "ArrowUp": to = cur < 0 ? 0 : Math.max(0, cur - 1); break;
    case "PageDown": to = cur < 0 ? 0 : Math.min(n - 1, cur + page); break;
    case "PageUp": to = cur < 0 ? 0 : Math.max(0, cur - page); break;
    case "Home": to = 0; break;
    case "End": to = n - 1; break;
    case "Enter":
      if (cur >= 0 && list.handlers.onEnter) { e.preventDefault(); list.handlers.onEnter(cur); }
      return;
    default:
      if (list.handlers.onKey && list.handlers.onKey(e, cur)) e.preventDefault();
      return;
  }
  e.preventDefault();
  if (to !== cur) selectRow(list, to);
}
