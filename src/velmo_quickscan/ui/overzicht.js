/* ---------- the overview and the report file ---------- */

const MAP_NOG_NIET_GEKOZEN = "/pad/nog/niet/gekozen";

function overzichtRij(label, waarde, wijzig) {
  return el("div", { className: "rij" },
    el("span", { className: "rij_label" }, label),
    el("span", { className: "rij_waarde" }, waarde),
    wijzig ? el("button", { type: "button", className: "link link_paars", onclick: wijzig }, "Wijzigen") : null);
}

// Every question asked, with its answer in words and a link back to it.
function bouwOverzicht() {
  const { verborgen } = leesAntwoorden();
  const rij = (vraag, waarde, index) => overzichtRij(
    vraag.reeks ? "Systeem " + (index + 1) + ": " + vraag.label : vraag.label,
    antwoordLabel(vraag, waarde),
    () => gaNaarVraag(vraag.stap, domIdVan(vraag, index)));
  const stapRijen = (stap) => vragenVanStap(stap)
    .filter((vraag) => !verborgen.has(vraag.id))
    .map((vraag) => rij(vraag, antwoorden[vraag.id]));
  const aantal = dataopslagItems.length;
  $("overzicht_inhoud").replaceChildren(
    el("div", { className: "badge" }, "Type scan: " + (scanModus === "quick_scan" ? "Snelle scan" : "Uitgebreide scan")),
    accordeon("overzicht_organisatie", stapTitel("organisatie"), ...stapRijen("organisatie")),
    accordeon("overzicht_dataopslag", stapTitel("dataopslag") + " (" + aantal + " " + (aantal === 1 ? "item" : "items") + ")",
      ...dataopslagItems.flatMap((item, i) => SYSTEEM_VRAGEN
        .filter((vraag) => !verborgen.has(vraagSleutel(vraag, i)))
        .map((vraag) => rij(vraag, item[vraag.id], i)))),
    accordeon("overzicht_toegangsrechten", stapTitel("toegangsrechten"), ...stapRijen("toegangsrechten")),
    accordeon("overzicht_organisatorisch", stapTitel("organisatorisch"), ...stapRijen("organisatorisch")));
  updateRapportBestandsnaam($("rapport_opslag_locatie").value || MAP_NOG_NIET_GEKOZEN);
  $("overzicht_inhoud").after($("rapport_map_blok"));
  if ($("rapport_opslag_locatie").value.trim() !== "") controleerRapportmap();
}

const RAPPORTNAAM_NOG_NIET_GEKOZEN = $("rapport_bestandsnaam").textContent;
const MAX_NAAMDEEL = 40;

// The organisation's name as part of a file name: accents folded, every run of anything but
// letters, digits, '-' and '_' one '_', capped; no dots or slashes can reach the path.
function veiligeNaam(naam) {
  return naam.normalize("NFD").replace(/\p{M}/gu, "")
    .replace(/[^A-Za-z0-9_-]+/g, "_")
    .slice(0, MAX_NAAMDEEL)
    .replace(/^_+|_+$/g, "");
}

// The date in UTC and the time of day in local time, as the report names have always carried.
function rapportBestandsnaam(map, moment, organisatie) {
  const datum = moment.getUTCFullYear() + tweeCijfers(moment.getUTCMonth() + 1) + tweeCijfers(moment.getUTCDate());
  const tijd = tweeCijfers(moment.getHours()) + tweeCijfers(moment.getMinutes()) + tweeCijfers(moment.getSeconds());
  const naam = veiligeNaam(organisatie);
  return map + "/velmo_quickscan_" + (naam === "" ? "" : naam + "_") + datum + "_" + tijd + ".pdf";
}

function updateRapportBestandsnaam(map) {
  $("rapport_bestandsnaam").textContent = rapportBestandsnaam(map, new Date(), antwoorden.organisatie_naam);
}

// An answer that arrives after the user typed in the field does not overwrite the typing.
async function kiesRapportMap() {
  const veld = $("rapport_opslag_locatie");
  const tekstBijOpenen = veld.value;
  let gekozen;
  try {
    gekozen = await brug().dialog.open({ directory: true, multiple: false, title: "Kies opslaglocatie voor het rapport" });
  } catch (fout) {
    toonMelding("Map kiezen mislukt: " + foutTekst(fout), "fout");
    return;
  }
  if (typeof gekozen !== "string" || veld.value !== tekstBijOpenen) return;
  veld.value = gekozen;
  updateRapportBestandsnaam(gekozen);
  controleerRapportmap();
}

let mapOordeelNummer = 0;
let mapKlok = null;
const MAP_CONTROLE_WACHT_MS = 400;

// The folder as the report command will judge it (the check command holds the one rule): an
// objection stands beside the field in words, a folder still to be made is mentioned. Answers
// whether the report can go there; a check that cannot be made holds nobody up, as the report
// command judges again when it writes.
async function controleerRapportmap() {
  clearTimeout(mapKlok);
  const nummer = ++mapOordeelNummer;
  let oordeel = null;
  try {
    oordeel = await brug().core.invoke(COMMANDS.controleer_rapportmap, { invoer: { map: $("rapport_opslag_locatie").value } });
  } catch (fout) {
    console.error("rapportmap: " + foutTekst(fout));
  }
  const bezwaar = typeof oordeel?.bezwaar === "string" ? oordeel.bezwaar : null;
  // An answer about text the user has typed over since says nothing.
  if (nummer === mapOordeelNummer) {
    $("rapport_map_oordeel").hidden = bezwaar !== null || oordeel?.bestaat !== false;
    $("rapport_map_oordeel").textContent = "Deze map bestaat nog niet; hij wordt gemaakt als het rapport wordt opgeslagen.";
    if (bezwaar === null) wisVeldMelding("rapport_opslag_locatie");
    else toonVeldMelding("rapport_opslag_locatie", "Hier kan het rapport niet worden opgeslagen: " + bezwaar + ".");
  }
  return bezwaar === null;
}

// Typing takes an old judgement away; the new text is judged once the typing pauses, an empty
// field on "Verder".
function mapGetypt() {
  const map = $("rapport_opslag_locatie").value;
  updateRapportBestandsnaam(map);
  clearTimeout(mapKlok);
  mapOordeelNummer++;
  $("rapport_map_oordeel").hidden = true;
  wisVeldMelding("rapport_opslag_locatie");
  if (map.trim() !== "") mapKlok = setTimeout(controleerRapportmap, MAP_CONTROLE_WACHT_MS);
}
