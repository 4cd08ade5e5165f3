// What assistive technology gets from a page: axe-core's WCAG 2.1 A/AA and
// best-practice audit, and the accessibility tree's node for an element
// (its role, name, description and states) as Chromium exposes it to a
// screen reader.
import fs from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
export const AXE_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'];

// axe's violations on the page as it is now, one line each: rule, impact,
// how many nodes, the first node and why. The page's Content-Security-
// Policy admits no other script, so axe goes in through the debugger.
export async function axeViolations(page) {
  if (!await page.evaluate(() => typeof window.axe === 'object')) await page.evaluate(axeSource);
  const result = await page.evaluate((tags) => window.axe.run(document, { runOnly: { type: 'tag', values: tags } }), AXE_TAGS);
  return result.violations.map((v) => `${v.id} (${v.impact}) on ${v.nodes.length}: ${v.nodes[0].target.join(' ')}: `
    + (v.nodes[0].failureSummary || '').replace(/\s+/g, ' '));
}

// The accessibility node of the index-th element matching a CSS selector:
// { role, name, description, props: { level, expanded, selected, ... } }.
export async function axNode(page, selector, index = 0) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { root } = await cdp.send('DOM.getDocument', { depth: 0 });
    const { nodeIds } = await cdp.send('DOM.querySelectorAll', { nodeId: root.nodeId, selector });
    const nodeId = nodeIds[index];
    if (!nodeId) return null;
    const { nodes } = await cdp.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
    const n = nodes[0];
    return {
      role: n.role?.value,
      name: n.name?.value,
      description: n.description?.value,
      props: Object.fromEntries((n.properties || []).map((p) => [p.name, p.value.value])),
    };
  } finally {
    await cdp.detach();
  }
}
