// The page beside the ladder: the chosen row's packet page in the frame,
// opened at its main field through the page's own permalink fragment.
import { pageUrl } from "./format.js";
import { bdi, span } from "./ladder.js";

// Shows page i of the index in the frame, with its title and file above.
export function showPage(view, index, i) {
  var p = index.pages[i], doc = view.info.ownerDocument, url = pageUrl(p.file, p.anchor);
  view.info.textContent = "";
  view.info.appendChild(bdi(doc, "vt", p.title || p.name));
  view.info.appendChild(span(doc, "vf", " "));
  view.info.lastChild.appendChild(bdi(doc, "", p.file));
  if (url === null) {
    view.frame.removeAttribute("src");
    view.frame.title = "No page: its path is not inside the index's directory";
    view.open.hidden = true;
    view.info.appendChild(span(doc, "vn", " This file's path cannot be opened from the index."));
    return;
  }
  view.frame.title = "Packet page: " + (p.title || p.name);
  view.frame.src = url;
  view.open.href = url;
  view.open.hidden = false;
}
