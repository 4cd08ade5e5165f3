// The page's element ids as the tests spell them: by their names in the
// DOM contract (stylesheet/page/dom.json), which the stylesheet's build and
// the page script read too; the page itself has short ids. idOf('tree') is
// the tree's id, css('#tree .sel') a selector in the page's ids. launch()
// (browser.mjs) defines both in every page it opens as well, so that code
// the tests run in the page (page.evaluate) spells ids the same way. Both
// throw on a name the contract does not give.
import { ids } from '../../../stylesheet/page/dom.js';

export { ids };

// Defines idOf and css on target; runs in node and, as source text, in
// the page.
export function defineIdHelpers(target, ids) {
  target.idOf = (name) => {
    if (!Object.prototype.hasOwnProperty.call(ids, name)) throw new Error(`no id named ${name} in the DOM contract`);
    return ids[name];
  };
  target.css = (selector) => selector.replace(/#([A-Za-z]\w*)/g, (m, name) => `#${target.idOf(name)}`);
}

// The same, as a script for the page.
export const idHelpersScript = `(${defineIdHelpers})(window, ${JSON.stringify(ids)});`;

const helpers = {};
defineIdHelpers(helpers, ids);
export const { idOf, css } = helpers;
