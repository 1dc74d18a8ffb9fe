/* ---------- scan, progress, result and report ---------- */

let scanLoopt = false;
// The last result, shown again by "Laatste resultaat": this session's last finished scan (its
// answer and the questions answered "Weet ik niet" when it ran, `openVragen`, which its report
// lists), or with `bewaard` the last scan kept in an opened file (no report: the session holds
// no scan of it); null when there is none (a scan since failed or stopped, other answers
// opened or started).
let laatsteResultaat = null;

function zetLaatsteResultaat(resultaat) {
  laatsteResultaat = resultaat;
  $("knop_naar_resultaat").hidden = resultaat === null;
}

async function startScan() {
  if (scanLoopt || !valideerStap(stapIndex("overzicht"))) return;
  scanLoopt = true;
  zetBezig($("knop_verder"), true);
  if (!(await controleerRapportmap())) {
    scanLoopt = false;
    zetBezig($("knop_verder"), false);
    $("rapport_opslag_locatie").focus();
    return;
  }
  const invoercontract = bouwInvoercontract();
  const open = openVragen();
  // The backend clears the last result when a scan starts.
  zetLaatsteResultaat(null);
  zetVoortgangTerug();
  toonWizardBalken(false);
  toonScherm("schermVoortgang");
  focusKop("schermVoortgang");
  let antwoord;
  try {
    antwoord = await brug().core.invoke(COMMANDS.scan_command, { invoer: { invoercontract } });
  } catch (fout) {
    const tekst = foutTekst(fout);
    if (tekst.includes("GEANNULEERD")) toonAfgebroken();
    else toonScanMislukt(tekst);
    return;
  } finally {
    scanLoopt = false;
    zetBezig($("knop_verder"), false);
  }
  const reden = redenOnbruikbaarAntwoord(antwoord);
  if (reden !== null) {
    toonScanMislukt(reden);
    return;
  }
  zetLaatsteResultaat({ antwoord, openVragen: open });
  toonResultaat(laatsteResultaat);
  naScan(antwoord);
}

// The last result again, as it was shown after its scan; nothing is scanned or saved.
function naarLaatsteResultaat() {
  if (laatsteResultaat === null) return;
  toonWizardBalken(false);
  toonResultaat(laatsteResultaat);
}

// Back to step 7 as it was: the overview and the file name are not rebuilt.
function toonScanMislukt(tekst) {
  toonScherm("scherm" + stapIndex("overzicht"));
  toonWizardBalken(true);
  toonMelding("Scan mislukt: " + tekst, "fout");
  focusKop("scherm" + stapIndex("overzicht"));
}

// Why a scan reply cannot be shown as a result, or null when it can.
function redenOnbruikbaarAntwoord(antwoord) {
  const uitvoer = antwoord?.scorer_uitvoer;
  if (typeof uitvoer !== "object" || uitvoer === null) return "het antwoord bevat geen scoreresultaat";
  if (!Number.isFinite(uitvoer.compliance_percentage) || typeof uitvoer.conformiteit_tekst !== "string") return "het antwoord bevat geen geldig conformiteitspercentage";
  if (typeof uitvoer.score_klasse !== "string") return "het antwoord bevat geen beoordeling";
  const aantallen = ["hoog", "midden", "laag"];
  if (!aantallen.every((k) => Number.isInteger(uitvoer[k]) && uitvoer[k] >= 0)) return "het antwoord bevat geen geldige risicoaantallen";
  return null;
}

function zetVoortgangTerug() {
  $("voortgang_tekst").textContent = "Regels worden gecontroleerd...";
  $("voortgang_teller").textContent = "Wachten op eerste regel...";
  $("voortgang_balk").style.width = "0%";
}

// Events without a usable payload are ignored.
function verwerkVoortgang(gebeurtenis) {
  const { verwerkt, totaal } = gebeurtenis?.payload ?? {};
  if (!Number.isFinite(verwerkt) || !Number.isFinite(totaal)) return;
  const procent = totaal > 0 ? (verwerkt / totaal) * 100 : 0;
  $("voortgang_teller").textContent = verwerkt + " / " + totaal + " regels verwerkt";
  $("voortgang_balk").style.width = procent + "%";
  $("voortgang_tekst").textContent = "Bezig met verwerken... (" + Math.round(procent) + "%)";
}

async function stopScan() {
  try {
    await brug().core.invoke(COMMANDS.stop_scan);
  } catch (fout) {
    toonMelding("Scan stoppen mislukt: " + foutTekst(fout), "fout");
    return;
  }
  $("voortgang_tekst").textContent = "Scan wordt gestopt...";
}

function resultaatRij(label, waarde) {
  return el("div", { className: "rij" }, el("span", { className: "rij_label" }, label), el("span", { className: "rij_waarde" }, String(waarde)));
}

// The screen's heading and the buttons that fit: a finished scan offers the report, a stopped
// one does not.
function zetResultaatScherm(kop, metRapport) {
  verbergMelding();
  toonScherm("schermResultaat");
  $("resultaat_kop").textContent = kop;
  $("knop_rapport").hidden = !metRapport;
  $("knop_register").hidden = !metRapport;
  $("resultaat_rapport_plek").hidden = !metRapport;
  $("knop_rapport_openen").hidden = true;
  $("laatste_rapport").hidden = true;
  $("bevestig_nieuwe_scan").hidden = true;
}

function toonResultaat({ antwoord, openVragen, bewaard = false }) {
  const uitvoer = antwoord.scorer_uitvoer;
  // Written by the backend, so screen and report show the same figure.
  const percentage = uitvoer.conformiteit_tekst;
  const kop = bewaard ? "Laatste opgeslagen resultaat" : "Scan voltooid";
  zetResultaatScherm(kop, !bewaard);
  // The report's folder and name come along, so a report can go elsewhere without a new scan.
  if (!bewaard) $("resultaat_rapport_plek").append($("rapport_map_blok"));
  $("resultaat_inhoud").replaceChildren(
    ...(bewaard
      ? [el("p", { className: "ondertitel", id: "bewaard_resultaat" }, "Het resultaat van de scan van " + lokaleTijd(antwoord.datum)
        + ", zoals het in deze beoordeling is bewaard. Voor een rapport scan je opnieuw.")]
      : []),
    el("div", { className: "accordeon" },
      el("div", { className: "acc_kop" }, el("span", {}, "Scanresultaat")),
      el("div", { className: "acc_inhoud" },
        resultaatRij("Conformiteit", percentage),
        resultaatRij("Beoordeling", uitvoer.score_klasse),
        resultaatRij("Hoog risico", uitvoer.hoog),
        resultaatRij("Midden risico", uitvoer.midden),
        resultaatRij("Laag risico", uitvoer.laag))),
    ...vergelijkingDeel(antwoord),
    ...bevindingenDeel(antwoord),
    ...openAntwoordenDeel(openVragen),
    ...aandachtspuntenDeel(antwoord),
    ...documentcontrolesDeel(antwoord));
  focusKop("schermResultaat");
  $("aankondiging").textContent = kop + ". Conformiteit " + percentage + ", beoordeling " + uitvoer.score_klasse + ".";
}

const RESULTAAT_VELDEN = ["rule_id", "artikel", "titel", "status", "risico_niveau", "toelichting", "aanbeveling"];
const RISICO_NIVEAUS = [["hoog", "Hoog risico"], ["midden", "Midden risico"], ["laag", "Laag risico"]];

// Every result that is not in order, by risk (hoog first), then the ones in order folded away.
function bevindingenDeel(antwoord) {
  if (!("resultaten" in antwoord)) return [];
  const resultaten = tekstLijst(antwoord.resultaten, RESULTAAT_VELDEN);
  if (resultaten === null || !resultaten.every((r) => Array.isArray(r.betrokken_systemen))) {
    return [resultaatWaarschuwing("Bevindingen konden niet worden getoond: " + ONGELDIGE_LIJST)];
  }
  const bevindingen = resultaten.filter((r) => r.status !== "goed");
  const opOrde = resultaten.filter((r) => r.status === "goed");
  const groepen = RISICO_NIVEAUS.map(([niveau, kop]) => [niveau, kop, bevindingen.filter((r) => r.risico_niveau === niveau)])
    .filter(([, , lijst]) => lijst.length > 0);
  return [el("section", { className: "resultaat_lijst bevindingen" },
    el("h3", {}, "Bevindingen (" + bevindingen.length + ")"),
    bevindingen.length === 0 ? el("p", {}, "Geen bevindingen: alles wat is gecontroleerd, is op orde.") : null,
    ...groepen.flatMap(([niveau, kop, lijst]) => [
      el("h4", { className: "risico_" + niveau }, kop + " (" + lijst.length + ")"),
      el("ul", {}, ...lijst.map(bevindingItem)),
    ]),
    opOrde.length === 0 ? null : el("details", { className: "op_orde" },
      el("summary", {}, STATUSWOORDEN.get("goed") + " (" + opOrde.length + ")"),
      el("ul", {}, ...opOrde.map((r) => el("li", {}, r.artikel + " " + r.titel)))))];
}

function bevindingItem(bevinding) {
  const systemen = bevinding.betrokken_systemen.filter((naam) => typeof naam === "string");
  const vraag = vraagVanVeld(bevinding.gekoppeld_veld);
  const antwoord = vraag && !vraag.reeks && !leesAntwoorden().verborgen.has(vraag.id)
    ? vraag.label + " — " + antwoordLabel(vraag, antwoorden[vraag.id])
    : null;
  const links = wijzigLinks(vraag, systemen);
  return el("li", { className: "bevinding", "data-rule-id": bevinding.rule_id },
    el("p", { className: "punt_kop" }, el("strong", {}, bevinding.artikel), " " + bevinding.titel),
    systemen.length > 0 ? el("p", { className: "oorzaak" }, el("span", { className: "rij_label" }, "Betreft: "), systemen.join(", ")) : null,
    antwoord === null ? null : el("p", { className: "oorzaak" }, el("span", { className: "rij_label" }, "Je antwoord: "), antwoord),
    el("p", {}, bevinding.toelichting),
    el("p", {}, el("span", { className: "rij_label" }, "Aanbeveling: "), bevinding.aanbeveling),
    links.length > 0 ? el("div", { className: "wijzig" }, ...links) : null,
    vraag !== null && REGISTER_VRAGEN.has(vraag.id) ? registerAanbod() : null);
}

// The question a contract field is asked by: a system's field as "dataopslag.<veld>".
function vraagVanVeld(veld) {
  if (typeof veld !== "string") return null;
  const systeemVeld = veld.startsWith("dataopslag.") ? veld.slice("dataopslag.".length) : null;
  return VRAGEN.find((vraag) => (systeemVeld === null ? !vraag.reeks && vraag.veld === veld : vraag.reeks && vraag.veld === systeemVeld)) ?? null;
}

// A link to the question as it is asked now: per named system for a system's question, none
// where the question is not asked.
function wijzigLinks(vraag, systemen) {
  if (vraag === null) return [];
  const { verborgen } = leesAntwoorden();
  // The question in the accessible name: a list of findings holds many of these links.
  const link = (tekst, index) => el("button", {
    type: "button",
    className: "link link_paars",
    "aria-label": tekst + ": " + vraag.label,
    onclick: () => gaNaarVraag(vraag.stap, domIdVan(vraag, index)),
  }, tekst);
  if (!vraag.reeks) return verborgen.has(vraag.id) ? [] : [link("Wijzig antwoord", null)];
  return dataopslagItems.flatMap((item, i) => systemen.includes(item.systeem_naam) && !verborgen.has(vraagSleutel(vraag, i))
    ? [link("Wijzig antwoord (" + systeemKop(item, i + 1) + ")", i)]
    : []);
}

// The asked questions answered "Weet ik niet", by their labels (a system's with its name): the
// scan read them as unanswered, the user should know which. The report lists them too.
function openVragen() {
  const { verborgen } = leesAntwoorden();
  const open = [
    ...vragenVanStap("organisatie"), ...vragenVanStap("toegangsrechten"), ...vragenVanStap("organisatorisch"),
  ].filter((vraag) => !verborgen.has(vraag.id) && antwoordLabel(vraag, antwoorden[vraag.id]) === WEET_NIET_LABEL)
    .map((vraag) => vraag.label);
  dataopslagItems.forEach((item, i) => {
    for (const vraag of SYSTEEM_VRAGEN) {
      if (!verborgen.has(vraagSleutel(vraag, i)) && item[vraag.id] === WEET_NIET) {
        open.push(systeemKop(item, i + 1) + ": " + vraag.label);
      }
    }
  });
  return open;
}

function openAntwoordenDeel(open) {
  if (open.length === 0) return [];
  return [resultaatLijst("Niet beantwoord (Weet ik niet)", ...open.map((label) => el("li", { className: "open_antwoord" }, label)))];
}

const AANDACHTSPUNT_VELDEN = ["id", "artikel", "titel", "toelichting", "aanbeveling"];
const DOCUMENTCONTROLE_VELDEN = ["document_type", "bestandsnaam", "bestandspad", "gewijzigd_op", "sha256", "rule_id", "status"];
const ONGELDIGE_LIJST = "het antwoord bevat geen geldige lijst";

// The list when it is an array of objects whose named fields are all text, otherwise null.
function tekstLijst(lijst, velden) {
  const geldig = Array.isArray(lijst)
    && lijst.every((x) => typeof x === "object" && x !== null && velden.every((veldNaam) => typeof x[veldNaam] === "string"));
  return geldig ? lijst : null;
}

function resultaatLijst(titel, ...items) {
  return el("section", { className: "resultaat_lijst" }, el("h3", {}, titel), el("ul", {}, ...items));
}

function resultaatWaarschuwing(tekst) {
  return el("div", { className: "waarschuwing_kader" }, tekst);
}

// The attention points that inform; a breach that counts is among the findings already.
// Absent or empty shows nothing, null shows why there are none.
function aandachtspuntenDeel(antwoord) {
  if (!("aandachtspunten" in antwoord)) return [];
  if (antwoord.aandachtspunten === null) {
    return [resultaatWaarschuwing("Aandachtspunten konden niet worden bepaald: " + foutTekst(antwoord.aandachtspunten_fout))];
  }
  const punten = tekstLijst(antwoord.aandachtspunten, AANDACHTSPUNT_VELDEN);
  if (punten === null) return [resultaatWaarschuwing("Aandachtspunten konden niet worden bepaald: " + ONGELDIGE_LIJST)];
  const informatief = punten.filter((punt) => punt.telt_mee !== true);
  if (informatief.length === 0) return [];
  return [resultaatLijst("Aandachtspunten", ...informatief.map((punt) => el("li", { className: "aandachtspunt" },
    el("p", { className: "punt_kop" }, el("strong", {}, punt.artikel), " " + punt.titel),
    el("p", {}, punt.toelichting),
    el("p", {}, el("span", { className: "rij_label" }, "Aanbeveling: "), punt.aanbeveling))))];
}

// The documents the extended scan checked, with their modification time in local time.
function documentcontrolesDeel(antwoord) {
  if (!("documentcontroles" in antwoord)) return [];
  const controles = tekstLijst(antwoord.documentcontroles, DOCUMENTCONTROLE_VELDEN);
  if (controles === null) return [resultaatWaarschuwing("Gecontroleerde documenten konden niet worden getoond: " + ONGELDIGE_LIJST)];
  if (controles.length === 0) return [];
  const typeLabels = new Map(DOCUMENT_TYPES);
  return [resultaatLijst("Gecontroleerde documenten", ...controles.map((controle) => el("li", {
    className: "documentcontrole" + (controle.status === "goed" ? "" : " ontbreekt"),
  },
    resultaatRij("Soort document", typeLabels.get(controle.document_type) ?? controle.document_type),
    resultaatRij("Bestandsnaam", controle.bestandsnaam),
    resultaatRij("Bestandspad", controle.bestandspad),
    documentStatusRij(controle.status),
    ...(controle.sha256 === ""
      ? []
      : [
        resultaatRij("Gewijzigd op", lokaleTijd(controle.gewijzigd_op)),
        // The 64 characters on a line of their own, wrapped inside the card on a narrow window.
        el("div", { className: "rij rij_gestapeld" },
          el("span", { className: "rij_label" }, "Vingerafdruk (SHA-256)"),
          el("code", { className: "rij_waarde vingerafdruk" }, controle.sha256)),
      ]))))];
}

// "Aanwezig" only for a file that was found and fingerprinted, as in the report.
function documentStatusRij(status) {
  const aanwezig = status === "goed";
  return el("div", { className: "rij" },
    el("span", { className: "rij_label" }, "Status"),
    el("span", { className: "rij_waarde documentstatus " + (aanwezig ? "aanwezig" : "ontbreekt") },
      el("span", { "aria-hidden": "true" }, aanwezig ? "✓ " : "✗ "), aanwezig ? "Aanwezig" : "Niet gevonden"));
}

// An RFC 3339 moment as DD-MM-JJJJ HH:MM:SS in local time; "onbekend" when there is none.
function lokaleTijd(tekst) {
  const moment = new Date(tekst);
  if (Number.isNaN(moment.getTime())) return "onbekend";
  return [moment.getDate(), moment.getMonth() + 1].map(tweeCijfers).join("-") + "-" + moment.getFullYear() + " "
    + [moment.getHours(), moment.getMinutes(), moment.getSeconds()].map(tweeCijfers).join(":");
}

// A stopped scan leaves no result, so there is no report to write; the answers stay.
function toonAfgebroken() {
  zetResultaatScherm("Scan gestopt", false);
  $("resultaat_inhoud").replaceChildren(
    el("div", { className: "waarschuwing_kader", role: "status" },
      "De scan is gestopt. Er is geen resultaat, dus ook geen rapport. Kies „Antwoorden wijzigen” om je antwoorden na te lopen en de scan opnieuw te starten."));
  focusKop("schermResultaat");
}

// Back to the overview with every answer kept.
function antwoordenWijzigen() {
  toonWizardBalken(true);
  toonStap("overzicht");
}

// The button that asked, for the focus to return to.
let nieuwGevraagdDoor = null;

// Asked before answers are wiped; "Nieuw" in the header starts at once when nothing is unsaved.
function vraagNieuweScan(e) {
  if (scanLoopt) return;
  nieuwGevraagdDoor = e.currentTarget;
  if (nieuwGevraagdDoor.id === "knop_nieuw" && !heeftWijzigingen()) {
    nieuweScan();
    return;
  }
  $("bevestig_nieuwe_scan").hidden = false;
  $("bevestig_nieuwe_scan").scrollIntoView({ block: "nearest" });
  $("knop_nieuwe_scan_nee").focus();
}

function annuleerNieuweScan() {
  $("bevestig_nieuwe_scan").hidden = true;
  nieuwGevraagdDoor?.focus();
}

// The wizard as at start-up (no scan type, no answers, one empty system, no documents, no report
// folder) and a new assessment without a file.
async function nieuweScan() {
  $("bevestig_nieuwe_scan").hidden = true;
  $("resultaat_inhoud").replaceChildren();
  zetPaginastatus(statusUitPagina({}));
  await nieuweBeoordeling();
}

/* ---------- report ---------- */

// The path the report command answered last, shown below the buttons.
let laatsteRapportPad = "";

async function genereerRapport() {
  const knop = $("knop_rapport");
  if ($("rapport_opslag_locatie").value.trim() === "") {
    toonVeldMelding("rapport_opslag_locatie", "Kies een opslaglocatie voor het rapport.");
    $("rapport_opslag_locatie").focus();
    return;
  }
  zetBezig(knop, true);
  if (!(await controleerRapportmap())) {
    zetBezig(knop, false);
    $("rapport_opslag_locatie").focus();
    return;
  }
  const invoer = {
    organisatie_naam: $("organisatie_naam").value,
    kvk_nummer: $("kvk_nummer").value,
    rapport_pad: $("rapport_bestandsnaam").textContent,
    scan_id: nieuwScanId(),
    scan_modus: scanModus,
    open_vragen: laatsteResultaat?.openVragen ?? [],
  };
  zetBezig(knop, true);
  try {
    const pad = await brug().core.invoke(COMMANDS.rapport_command, { invoer });
    if (typeof pad === "string") {
      toonMelding("Rapport opgeslagen: " + pad, "gelukt");
      $("knop_rapport_openen").hidden = false;
      laatsteRapportPad = pad;
      $("laatste_rapport").textContent = "Laatste rapport: " + pad;
      $("laatste_rapport").hidden = false;
    } else toonMelding("Rapport genereren mislukt: het antwoord bevat geen pad maar " + foutTekst(pad), "fout");
  } catch (fout) {
    toonMelding("Rapport genereren mislukt: " + foutTekst(fout), "fout");
  } finally {
    zetBezig(knop, false);
  }
}

/* ---------- register of processing activities ---------- */

// A finding on these questions (no register, or an old one) offers the register drafted from
// the answers.
const REGISTER_VRAGEN = new Set(["verwerkingsregister_aanwezig", "verwerkingsregister_laatst_bijgewerkt"]);

function registerAanbod() {
  const knop = el("button", { type: "button", className: "link link_paars" }, "Verwerkingsregister opslaan…");
  knop.addEventListener("click", enkeleKlik(() => bewaarRegister(knop)));
  return el("p", { className: "register_aanbod" },
    "Een eerste opzet van je verwerkingsregister staat al in je antwoorden. ", knop);
}

const REGISTER_OPSLAAN_MISLUKT = "Verwerkingsregister opslaan mislukt: ";

// The backend asks for the file in the desktop's chooser; null when the user cancels.
async function bewaarRegister(knop) {
  zetBezig(knop, true);
  try {
    const antwoord = await brug().core.invoke(COMMANDS.bewaar_register);
    if (antwoord !== null && typeof antwoord?.naam === "string") {
      toonMelding("Verwerkingsregister opgeslagen: " + antwoord.naam + ". Vul de gele cellen nog aan.", "gelukt");
    }
  } catch (fout) {
    const tekst = foutTekst(fout);
    toonMelding(tekst.startsWith(REGISTER_OPSLAAN_MISLUKT) ? tekst : REGISTER_OPSLAAN_MISLUKT + tekst, "fout");
  } finally {
    zetBezig(knop, false);
  }
}

const RAPPORT_OPENEN_MISLUKT = "Rapport openen mislukt: ";

// The backend opens the report it wrote last, or its folder when no program opens PDF files; its
// refusals already say what failed. The report's path stays in view below the buttons.
async function openRapport() {
  const knop = $("knop_rapport_openen");
  zetBezig(knop, true);
  try {
    const geopend = await brug().core.invoke(COMMANDS.open_rapport);
    if (geopend === "map") {
      toonMelding("Er is geen programma ingesteld om PDF-bestanden te openen. De map met het rapport is geopend; " +
        "het rapport heet daar " + laatsteRapportPad.slice(laatsteRapportPad.lastIndexOf("/") + 1) + ".", "waarschuwing");
    }
  } catch (fout) {
    toonMelding(metVoorvoegsel(RAPPORT_OPENEN_MISLUKT, fout), "fout");
  } finally {
    zetBezig(knop, false);
  }
}
