// The class the page's filters take from the field-type table, for fields of
// the protocols a 5G page carries beside NGAP, PFCP and HTTP/2 (RRC
// containers, S1AP, GSM MAP) and for names registered twice with types of
// two classes, on each tshark version the table was made from.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseHtml, byId } from './lib/markup.mjs';
import { requireStylesheet } from '../browser/lib/pipeline.mjs';
import { ids } from '../../stylesheet/page/dom.js';

const xsl = requireStylesheet();

// One field of each case, in a packet of no protocol the page knows.
const FIELDS = [
  'nr-rrc.scs_30kHz', // an integer in most messages, a BIT STRING in some (4.0, 4.4)
  'lte-rrc.dedicatedInfoNAS', // OCTET STRING; LTE RRC registers under lte_rrc
  's1ap.transportLayerAddress', // BIT STRING
  'gsm_map.msisdn', // OCTET STRING
  'ngap.id', // registered as 8- and 32-bit integers: still an integer
];

function pdml(creator) {
  const fields = FIELDS.map((name, i) =>
    `<field name="${name}" showname="${name}: 3" size="1" pos="${i}" show="3" value="03"/>`).join('\n');
  return `<?xml version="1.0" encoding="utf-8"?>
<pdml version="0" creator="${creator}" time="(test)" capture_file="field-types.pcap">
<packet>
<proto name="demo" showname="Demo" size="${FIELDS.length}" pos="0">
${fields}
</proto>
</packet>
</pdml>
`;
}

function typesOn(creator) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'field-types-'));
  try {
    const file = path.join(dir, 'p.pdml');
    fs.writeFileSync(file, pdml(creator));
    const html = execFileSync('xsltproc', [xsl, file], { encoding: 'utf8' });
    return byId(parseHtml(html), ids.tree).attrs['data-types'].trim().split(/\s+/).sort();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const CASES = [
  ['wireshark/4.0.17', ['gsm_map.msisdn:b', 'lte-rrc.dedicatedInfoNAS:b', 'nr-rrc.scs_30kHz:n', 's1ap.transportLayerAddress:b']],
  ['wireshark/4.4.19', ['gsm_map.msisdn:b', 'lte-rrc.dedicatedInfoNAS:b', 'nr-rrc.scs_30kHz:n', 's1ap.transportLayerAddress:b']],
  // 4.6 registers nr-rrc.scs_30kHz as integers only.
  ['wireshark/4.6.9', ['gsm_map.msisdn:b', 'lte-rrc.dedicatedInfoNAS:b', 's1ap.transportLayerAddress:b']],
];

for (const [creator, expected] of CASES) {
  test(`${creator}: field classes of RRC, S1AP and MAP fields and of names registered with two types`, () => {
    assert.deepEqual(typesOn(creator), expected);
  });
}
