/* ---------- the answers and the scan input document ---------- */

let scanModus = null;
// The answers to the organisation-wide questions, by question id.
const antwoorden = Object.fromEntries(VRAGEN.filter((vraag) => !vraag.reeks).map((vraag) => [vraag.id, beginWaarde(vraag)]));
// One record of answers per system, by question id.
const dataopslagItems = [];
const documentItems = [];

function leegSysteem() {
  return Object.fromEntries(SYSTEEM_VRAGEN.map((vraag) => [vraag.id, beginWaarde(vraag)]));
}

function zetOpPad(wortel, pad, waarde) {
  const sleutels = pad.split(".");
  const laatste = sleutels.pop();
  let huidig = wortel;
  for (const sleutel of sleutels) huidig = huidig[sleutel] ??= {};
  huidig[laatste] = waarde;
}

// The answers in contract form, before applicability is read. The top-level objects are laid
// out first, so the document keeps its key order.
function ruweAntwoorden() {
  const contract = { metadata: {}, scan_configuratie: {}, organisatie: {}, dataopslag: [], toegangsrechten: {}, organisatorisch: {} };
  for (const vraag of VRAGEN) {
    if (!vraag.reeks) zetOpPad(contract, vraag.veld, verzondenWaarde(vraag, antwoorden[vraag.id]));
  }
  contract.dataopslag = dataopslagItems.map((item) =>
    Object.fromEntries(SYSTEEM_VRAGEN.map((vraag) => [vraag.veld, verzondenWaarde(vraag, item[vraag.id])])));
  return contract;
}

// Applies the table to the answers as the program does (scan_engine_qs/toepasselijkheid.cpp):
// in table order, a question whose condition fails sends its unanswered form. Gives the
// contract and the keys of the questions that are not asked ("id", or "id#index" per system).
function leesAntwoorden() {
  const contract = ruweAntwoorden();
  const verborgen = new Set();
  for (const vraag of VRAGEN.filter((v) => v.toon)) {
    if (vraag.reeks) {
      contract.dataopslag.forEach((item, index) => {
        if (geldt(vraag.toon, item, contract)) return;
        item[vraag.veld] = vraag.onbeantwoord;
        verborgen.add(vraag.id + "#" + index);
      });
    } else if (!geldt(vraag.toon, contract)) {
      zetOpPad(contract, vraag.veld, vraag.onbeantwoord);
      verborgen.add(vraag.id);
    }
  }
  return { contract, verborgen };
}

function vraagSleutel(vraag, index) { return vraag.reeks ? vraag.id + "#" + index : vraag.id; }

// The register date as the engine reads it, an RFC 3339 date-time at midnight UTC, from a real
// calendar date typed as DD-MM-JJJJ or JJJJ-MM-DD, a day or month of one digit too; null for
// empty text or anything else.
function registerDatumVoorContract(tekst) {
  const iso = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(tekst.trim());
  const nl = /^(\d{1,2})-(\d{1,2})-(\d{4})$/.exec(tekst.trim());
  const delen = iso ? iso.slice(1) : nl ? nl.slice(1).reverse() : null;
  if (delen === null) return null;
  const [jaar, maand, dag] = delen.map(Number);
  const datum = new Date(Date.UTC(jaar, maand - 1, dag));
  const bestaat = datum.getUTCFullYear() === jaar && datum.getUTCMonth() === maand - 1 && datum.getUTCDate() === dag;
  return bestaat ? [delen[0], ...delen.slice(1).map((d) => d.padStart(2, "0"))].join("-") + "T00:00:00Z" : null;
}

// The whole document the scan receives. A question not asked goes as unanswered; the page
// keeps its answer.
function bouwInvoercontract() {
  const { contract } = leesAntwoorden();
  const nu = new Date();
  contract.metadata = {
    scan_id: nieuwScanId(),
    product: "orlenta_velmo_quickscan",
    scan_modus: scanModus,
    datum_tijd: nu.toISOString(),
    ...contract.metadata,
  };
  contract.scan_configuratie = {
    scan_modus: scanModus,
    geschatte_doorlooptijd: null,
    deep_dive_documenten: documentItems.map((d) => ({
      document_type: d.document_type,
      bestandsnaam: d.bestandsnaam,
      bestandspad: d.bestandspad,
    })),
  };
  contract.rapport_opslag_locatie = $("rapport_opslag_locatie").value;
  contract.rapport_bestandsnaam = $("rapport_bestandsnaam").textContent;
  return contract;
}
