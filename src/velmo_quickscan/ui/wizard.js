/* ---------- the wizard: controls drawn from the question table ---------- */

let huidigeStap = 0;

// A yes/no pair labelled as a group, with "Weet ik niet" where the table offers it.
function maakJaNee(vraag, domId, huidig, bewaar) {
  const knoppen = [["Ja", true], ["Nee", false]];
  if (vraag.weet_ik_niet) knoppen.push([WEET_NIET_LABEL, WEET_NIET]);
  const groep = el("div", { className: "janee", role: "group", "aria-labelledby": "lbl_" + domId },
    ...knoppen.map(([tekst, waarde]) => el("button", {
      type: "button",
      className: (huidig === waarde ? "gekozen" : "") + (waarde === WEET_NIET ? " weet_niet" : ""),
      "aria-pressed": String(huidig === waarde),
      onclick: (e) => { markeerKeuze(e.currentTarget); bewaar(waarde); },
    }, tekst)));
  if (vraag.uitleg) groep.setAttribute("aria-describedby", "uitleg_" + domId);
  return groep;
}

function markeerKeuze(knop) {
  for (const partner of knop.parentElement.querySelectorAll("button")) {
    partner.classList.toggle("gekozen", partner === knop);
    partner.setAttribute("aria-pressed", String(partner === knop));
  }
}

function maakKeuzelijst(vraag, domId, huidig, bewaar) {
  const optie = ([code, label]) => el("option", { value: code }, label);
  const opties = optiesVan(vraag);
  let inhoud = opties.map(optie);
  if (vraag.opties_uit === "sectoren") {
    // The divisions in their sections; the manual choice stands apart at the end.
    const secties = new Map();
    SECTOREN.sectoren.forEach((sector, i) => {
      if (!secties.has(sector.sectie)) secties.set(sector.sectie, []);
      secties.get(sector.sectie).push(optie(opties[i]));
    });
    inhoud = [...[...secties].map(([sectie, leden]) => el("optgroup", { label: "Sectie " + sectie }, ...leden)),
      ...opties.slice(SECTOREN.sectoren.length).map(optie)];
  }
  const lijst = el("select", { id: domId, onchange: (e) => bewaar(e.currentTarget.value) },
    el("option", { value: "" }, vraag.prompt ?? "Kies..."),
    ...inhoud,
    vraag.weet_ik_niet ? el("option", { value: WEET_NIET }, WEET_NIET_LABEL) : null);
  lijst.value = huidig;
  return lijst;
}

function maakChips(vraag, domId, huidig, bewaar) {
  return el("div", { className: "chips", role: "group", "aria-labelledby": "lbl_" + domId },
    ...optiesVan(vraag).map(([code, label]) => {
      const aan = huidig.includes(code);
      return el("button", {
        type: "button",
        className: "chip" + (aan ? " aan" : ""),
        "aria-pressed": String(aan),
        onclick: (e) => {
          const plek = huidig.indexOf(code);
          if (plek === -1) huidig.push(code);
          else huidig.splice(plek, 1);
          e.currentTarget.classList.toggle("aan", plek === -1);
          e.currentTarget.setAttribute("aria-pressed", String(plek === -1));
          bewaar(huidig);
        },
      }, label);
    }));
}

function maakTekstveld(vraag, domId, huidig, bewaar) {
  const moment = vraag.opslaan_bij === "blur" ? "onblur" : "oninput";
  const veld = el("input", {
    type: "text", id: domId, value: huidig, [moment]: (e) => bewaar(e.currentTarget.value),
  });
  if (vraag.placeholder) veld.placeholder = vraag.placeholder;
  if (vraag.maxlength) veld.maxLength = vraag.maxlength;
  return veld;
}

const CONTROLS = { janee: maakJaNee, keuze: maakKeuzelijst, chips: maakChips, tekst: maakTekstveld, datum: maakTekstveld };

// One question: label, control and explanation in a block that the table's condition shows or
// hides. `bewaar` stores the answer; every answer re-reads which questions are asked.
function maakVraag(vraag, domId, huidig, bewaar) {
  const groepLabel = ["janee", "chips"].includes(vraag.soort);
  const control = CONTROLS[vraag.soort](vraag, domId, huidig, (waarde) => {
    bewaar(waarde);
    if (foutInAntwoord(vraag, waarde, 0) === null) wisVeldMelding(domId);
    werkZichtbaarheidBij();
  });
  if (!groepLabel) {
    if (vraag.verplicht) control.setAttribute("aria-required", "true");
    if (vraag.uitleg) control.setAttribute("aria-describedby", "uitleg_" + domId);
  }
  const label = groepLabel
    ? el("span", { className: "label", id: "lbl_" + domId }, vraag.label, vraag.verplicht ? verplichtTeken() : null)
    : el("label", { for: domId }, vraag.label, vraag.verplicht ? verplichtTeken() : null);
  return el("div", { className: "veld" + (vraag.groep ? " groep" : ""), id: "vraag_" + domId },
    label, control,
    vraag.uitleg ? el("p", { className: "uitleg", id: "uitleg_" + domId }, vraag.uitleg) : null);
}

// Questions side by side where the table pairs them.
function inKolommen(vragen, maak) {
  const blokken = [];
  for (let i = 0; i < vragen.length; i++) {
    if (vragen[i].kolom && vragen[i + 1]?.kolom) {
      blokken.push(el("div", { className: "twee_kolom" }, maak(vragen[i]), maak(vragen[i + 1])));
      i++;
    } else {
      blokken.push(maak(vragen[i]));
    }
  }
  return blokken;
}

function bouwVragen() {
  const maak = (vraag) => maakVraag(vraag, vraag.id, antwoorden[vraag.id], (waarde) => { antwoorden[vraag.id] = waarde; });
  $("vragen_organisatie").replaceChildren(...inKolommen(vragenVanStap("organisatie"), maak));
  $("vragen_toegangsrechten").replaceChildren(...inKolommen(vragenVanStap("toegangsrechten"), maak));
  $("vragen_organisatorisch").replaceChildren(...Object.entries(VRAGENTABEL.accordeons).map(([naam, { titel }]) =>
    accordeon("acc_" + naam, titel, ...vragenVanStap("organisatorisch").filter((v) => v.accordeon === naam).map(maak))));
}

// Shows exactly the questions the answers so far ask.
function werkZichtbaarheidBij() {
  const { verborgen } = leesAntwoorden();
  for (const vraag of VRAGEN.filter((v) => v.toon)) {
    const indexen = vraag.reeks ? dataopslagItems.map((_, i) => i) : [null];
    for (const index of indexen) {
      const blok = $("vraag_" + domIdVan(vraag, index));
      if (blok) blok.hidden = verborgen.has(vraagSleutel(vraag, index));
    }
  }
}

/* ---------- data-storage list ---------- */

function voegDataopslagToe() {
  dataopslagItems.push(leegSysteem());
  renderDataopslagItems();
}

function verwijderDataopslagItem(index) {
  dataopslagItems.splice(index, 1);
  renderDataopslagItems();
}

function systeemKop(item, n) {
  return "Systeem " + n + (item.systeem_naam === "" ? "" : ": " + item.systeem_naam);
}

// Redraws every card; `focusId` gives focus back to a control after the redraw.
function renderDataopslagItems(focusId) {
  $("dataopslag_items").replaceChildren(...dataopslagItems.map(bouwDataopslagKaart));
  werkZichtbaarheidBij();
  if (focusId) $(focusId)?.focus();
}

function bouwDataopslagKaart(item, index) {
  const kop = el("h3", {}, systeemKop(item, index + 1));
  const maak = (vraag) => maakVraag(vraag, domIdVan(vraag, index), item[vraag.id], (waarde) => {
    item[vraag.id] = waarde;
    if (vraag.id === "systeem_naam") kop.textContent = systeemKop(item, index + 1);
  });
  return el("div", { className: "item_kaart" },
    el("div", { className: "item_kop" },
      kop,
      dataopslagItems.length > 1
        ? el("button", { type: "button", className: "link link_rood", onclick: () => verwijderDataopslagItem(index) }, "Verwijderen")
        : null),
    ...inKolommen(SYSTEEM_VRAGEN, maak));
}

/* ---------- documents list ---------- */

// [code, label] of every document type; "overig" is any document no rule asks for.
const DOCUMENT_TYPES = VRAGENTABEL.documenttypes;

function voegDocumentToe() {
  documentItems.push({ document_type: "", bestandsnaam: "", bestandspad: "" });
  renderDocumentItems();
}

function verwijderDocumentItem(index) {
  documentItems.splice(index, 1);
  renderDocumentItems();
}

function renderDocumentItems() {
  $("documenten_items").replaceChildren(...documentItems.map(bouwDocumentKaart));
}

function bouwDocumentKaart(item, index) {
  const p = "doc" + index + "_";
  const veld = (id, label, control) => el("div", { className: "veld" }, el("label", { for: id }, label), control);
  const tekstveld = (sleutel, placeholder) => el("input", {
    type: "text", id: p + sleutel, placeholder, value: item[sleutel],
    oninput: (e) => { item[sleutel] = e.currentTarget.value; },
  });
  const soort = el("select", { id: p + "document_type", onchange: (e) => { item.document_type = e.currentTarget.value; } },
    el("option", { value: "" }, "Kies..."),
    ...DOCUMENT_TYPES.map(([code, label]) => el("option", { value: code }, label)));
  soort.value = item.document_type;
  return el("div", { className: "item_kaart" },
    el("div", { className: "item_kop" },
      el("h3", {}, "Document " + (index + 1)),
      el("button", { type: "button", className: "link link_rood", onclick: () => verwijderDocumentItem(index) }, "Verwijderen")),
    veld(p + "document_type", "Soort document", soort),
    el("div", { className: "twee_kolom" },
      veld(p + "bestandsnaam", "Bestandsnaam", tekstveld("bestandsnaam", "bijv. privacybeleid_2026.pdf")),
      veld(p + "bestandspad", "Bestandspad", el("div", { className: "map_rij" },
        tekstveld("bestandspad", "/pad/naar/bestand"),
        el("button", { type: "button", className: "knop knop_secundair", onclick: () => kiesDocument(item) }, "Bladeren…")))));
}

// Fills path and name from the file chosen; a closed dialog changes nothing.
async function kiesDocument(item) {
  let gekozen;
  try {
    gekozen = await brug().dialog.open({ directory: false, title: "Document kiezen" });
  } catch (fout) {
    toonMelding("Document kiezen mislukt: " + foutTekst(fout), "fout");
    return;
  }
  if (typeof gekozen !== "string" || gekozen === "") return;
  item.bestandspad = gekozen;
  item.bestandsnaam = gekozen.slice(gekozen.lastIndexOf("/") + 1);
  // The card may have been redrawn or removed while the dialog was open.
  if (documentItems.includes(item)) renderDocumentItems();
}

/* ---------- steps and navigation ---------- */

function kiesScanModus(modus) {
  scanModus = modus;
  for (const kaart of document.querySelectorAll(".kaart_keuze")) {
    const gekozen = kaart.id === "kaart_" + modus;
    kaart.classList.toggle("gekozen", gekozen);
    kaart.setAttribute("aria-pressed", String(gekozen));
  }
}

// The furthest step reached since the answers were started or opened: the dots lead to any step
// up to it.
let verstBezochteStap = 0;

// A labelled dot per step.
function bouwStapIndicator() {
  $("stap_stippen").replaceChildren(...VRAGENTABEL.stappen.map((stap, i) => el("li", {},
    el("button", { type: "button", className: "stip_knop", onclick: () => gaNaarStap(i) },
      el("span", { className: "stip", "aria-hidden": "true" }),
      el("span", { className: "voor_schermlezer" }, "Stap " + (i + 1) + ": "),
      stap.titel))));
}

function stapOvergeslagen(index) {
  return STAPPEN[index] === "documenten" && scanModus === "quick_scan";
}

// Back without a check; forward only past steps that hold, else to the first that does not.
function gaNaarStap(doel) {
  for (let i = huidigeStap; i < doel; i++) {
    if (stapOvergeslagen(i) || foutenInStap(i).length === 0) continue;
    if (i !== huidigeStap) toonStap(i);
    valideerStap(i);
    return;
  }
  toonStap(doel);
}

function werkStapIndicatorBij(index) {
  document.querySelectorAll("#stap_stippen .stip_knop").forEach((knop, i) => {
    const stip = knop.querySelector(".stip");
    stip.classList.toggle("voltooid", i < index);
    stip.classList.toggle("huidig", i === index);
    knop.disabled = i > verstBezochteStap || stapOvergeslagen(i);
    if (i === index) knop.setAttribute("aria-current", "step");
    else knop.removeAttribute("aria-current");
  });
}

// Shows a step, given by name or by index.
function toonStap(stap) {
  const index = typeof stap === "string" ? stapIndex(stap) : stap;
  toonScherm("scherm" + index);
  verstBezochteStap = Math.max(verstBezochteStap, index);
  werkStapIndicatorBij(index);
  $("bevestig_nieuwe_scan").hidden = true;
  $("knop_terug").disabled = index === 0;
  const overzicht = index === stapIndex("overzicht");
  if (overzicht) bouwOverzicht();
  $("knop_verder").textContent = overzicht ? "Scan starten" : "Verder";
  wisVeldMeldingen();
  verbergMelding();
  huidigeStap = index;
  window.scrollTo(0, 0);
  focusKop("scherm" + index);
  bewaarTussenstand();
}

function navigeer(richting) {
  if (richting > 0) {
    if (!valideerStap(huidigeStap)) return;
    if (STAPPEN[huidigeStap] === "overzicht") {
      startScan();
      return;
    }
  }
  let volgende = huidigeStap + richting;
  if (STAPPEN[volgende] === "documenten" && scanModus === "quick_scan") volgende += richting;
  if (volgende < 0 || volgende >= aantalStappen) return;
  toonStap(volgende);
}

// Opens the step of a question and puts the focus on its control.
function gaNaarVraag(stap, domId) {
  toonWizardBalken(true);
  toonStap(stap);
  const blok = $("vraag_" + domId);
  if (!blok) return;
  blok.closest(".accordeon.dicht")?.querySelector(".acc_kop")?.click();
  // Marked until the next way back, so the eye finds the question a finding is about.
  for (const oud of document.querySelectorAll(".veld.gemarkeerd")) oud.classList.remove("gemarkeerd");
  blok.classList.add("gemarkeerd");
  blok.scrollIntoView({ block: "center" });
  (blok.querySelector("button.gekozen") ?? blok.querySelector("input, select, button"))?.focus();
}

/* ---------- validation ---------- */

function registerDatumLeesbaar(tekst) {
  return tekst.trim() === "" || registerDatumVoorContract(tekst) !== null;
}

// Why an asked question's answer cannot stand, or null. `n` numbers a system's card.
function foutInAntwoord(vraag, waarde, n) {
  const metNummer = (tekst) => tekst.replace("{N}", String(n));
  const standaard = vraag.reeks
    ? "Systeem " + n + ": beantwoord de vraag „" + vraag.label + "”."
    : "Beantwoord de vraag „" + vraag.label + "”.";
  const leeg = typeof waarde === "string" ? waarde.trim() === "" : isOnbeantwoord(waarde);
  if (leeg) return vraag.verplicht ? metNummer(vraag.melding ?? standaard) : null;
  if (vraag.patroon && !new RegExp(vraag.patroon).test(waarde.trim())) return metNummer(vraag.melding);
  if (vraag.soort === "datum" && !registerDatumLeesbaar(waarde)) return vraag.melding_formaat;
  return null;
}

// Every problem on a step: its message and, for a question, the control to mark.
function foutenInStap(index) {
  const stap = STAPPEN[index];
  if (stap === "type_scan") return scanModus === null ? [{ tekst: "Kies een type scan voordat je verdergaat." }] : [];
  if (stap === "overzicht") {
    return $("rapport_opslag_locatie").value.trim() === ""
      ? [{ tekst: "Kies een opslaglocatie voor het rapport.", domId: "rapport_opslag_locatie" }]
      : [];
  }
  const { verborgen } = leesAntwoorden();
  const fouten = [];
  if (stap === "dataopslag") {
    if (dataopslagItems.length === 0) return [{ tekst: "Voeg minimaal één opslagsysteem toe." }];
    for (const [i, item] of dataopslagItems.entries()) {
      for (const vraag of SYSTEEM_VRAGEN) {
        if (verborgen.has(vraagSleutel(vraag, i))) continue;
        const tekst = foutInAntwoord(vraag, item[vraag.id], i + 1);
        if (tekst) fouten.push({ tekst, domId: domIdVan(vraag, i) });
      }
    }
    return fouten;
  }
  for (const vraag of vragenVanStap(stap)) {
    if (verborgen.has(vraag.id)) continue;
    const tekst = foutInAntwoord(vraag, antwoorden[vraag.id]);
    if (tekst) fouten.push({ tekst, domId: vraag.id });
  }
  return fouten;
}

// Each message stands beside its question, where the eye is; the first question is scrolled to
// and takes the focus. A problem of the step as a whole is told at the top.
function valideerStap(index) {
  verbergMelding();
  wisVeldMeldingen();
  const fouten = foutenInStap(index);
  if (fouten.length === 0) return true;
  for (const fout of fouten) {
    if (!fout.domId) {
      toonMelding(fout.tekst, "waarschuwing");
      continue;
    }
    toonVeldMelding(fout.domId, fout.tekst);
    $("vraag_" + fout.domId).closest(".accordeon.dicht")?.querySelector(".acc_kop")?.click();
  }
  const eerste = fouten.find((fout) => fout.domId);
  if (eerste) {
    const blok = $("vraag_" + eerste.domId);
    blok.scrollIntoView({ block: "center" });
    blok.querySelector("input, select, button")?.focus();
  }
  return false;
}
