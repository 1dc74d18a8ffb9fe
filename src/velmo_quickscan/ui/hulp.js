/* ---------- helpers shared by every part of the page ---------- */

function $(id) { return document.getElementById(id); }

// Builds an element; string children become text nodes, so user text never turns into markup.
function el(tag, eigenschappen, ...kinderen) {
  const element = document.createElement(tag);
  for (const [naam, waarde] of Object.entries(eigenschappen || {})) {
    if (naam.startsWith("on")) element.addEventListener(naam.slice(2), waarde);
    else if (naam === "className") element.className = waarde;
    else if (naam === "value") element.value = waarde;
    else element.setAttribute(naam, waarde);
  }
  for (const kind of kinderen) {
    if (kind !== null && kind !== undefined) element.append(kind);
  }
  return element;
}

function brug() { return window.__BRIDGE__; }

// Command errors arrive as strings; anything else the bridge throws is made readable.
function foutTekst(fout) {
  if (typeof fout === "string") return fout;
  if (fout && typeof fout.message === "string") return fout.message;
  if (fout === null || fout === undefined) return "onbekende fout";
  return JSON.stringify(fout) ?? String(fout);
}

// The page's prefix before an error, unless the backend's text begins with it already.
function metVoorvoegsel(voorvoegsel, fout) {
  const tekst = foutTekst(fout);
  return tekst.startsWith(voorvoegsel) ? tekst : voorvoegsel + tekst;
}

// The second click of a double click is not a new press.
function enkeleKlik(actie) {
  return (e) => { if (e.detail <= 1) actie(); };
}

// Disables a command's button with a visible busy state while its command is in flight.
function zetBezig(knop, bezig) {
  knop.disabled = bezig;
  knop.classList.toggle("bezig", bezig);
  knop.setAttribute("aria-busy", String(bezig));
}

function focusKop(schermId) {
  document.querySelector("#" + schermId + " h2").focus();
}

let laatsteIdMoment = 0;

// "QS-" plus milliseconds; strictly increasing so a report id never repeats the scan id.
function nieuwScanId() {
  laatsteIdMoment = Math.max(Date.now(), laatsteIdMoment + 1);
  return "QS-" + laatsteIdMoment;
}

function tweeCijfers(getal) { return String(getal).padStart(2, "0"); }

function verplichtTeken() {
  return el("span", { className: "verplicht", "aria-hidden": "true" }, "*");
}

// `soort` is "fout", "gelukt" or "waarschuwing" (the default), each in its own colour.
function toonMelding(tekst, soort) {
  const melding = $("melding");
  melding.textContent = tekst;
  melding.className = "melding " + (["fout", "gelukt"].includes(soort) ? soort : "waarschuwing");
  melding.hidden = false;
  melding.scrollIntoView({ block: "nearest" });
}

function verbergMelding() {
  const melding = $("melding");
  melding.hidden = true;
  melding.textContent = "";
}

// A message beside its question: the block is marked and the text stands under the control,
// read out as it appears; `wisVeldMelding` takes it away once its cause is fixed.
function toonVeldMelding(domId, tekst) {
  const blok = $("vraag_" + domId);
  blok.classList.add("ontbreekt");
  let regel = blok.querySelector(":scope > .veld_melding");
  if (!regel) {
    regel = el("p", { className: "veld_melding", id: "melding_" + domId, role: "alert" });
    blok.append(regel);
  }
  regel.textContent = tekst;
}

function wisVeldMelding(domId) {
  const blok = $("vraag_" + domId);
  if (!blok) return;
  blok.classList.remove("ontbreekt");
  blok.querySelector(":scope > .veld_melding")?.remove();
}

function wisVeldMeldingen() {
  for (const blok of document.querySelectorAll(".veld.ontbreekt")) wisVeldMelding(blok.id.slice("vraag_".length));
}

function toonScherm(id) {
  for (const scherm of document.querySelectorAll(".scherm")) scherm.hidden = scherm.id !== id;
}

function toonWizardBalken(zichtbaar) {
  $("navigatie").hidden = !zichtbaar;
  $("stapIndicator").hidden = !zichtbaar;
}

function toggleAccordeon(kop) {
  const accordeon = kop.closest(".accordeon");
  const dicht = accordeon.classList.toggle("dicht");
  kop.setAttribute("aria-expanded", String(!dicht));
}

function accordeon(id, titel, ...inhoud) {
  return el("div", { className: "accordeon", id },
    el("button", { type: "button", className: "acc_kop", "aria-expanded": "true", onclick: (e) => toggleAccordeon(e.currentTarget) },
      el("span", {}, titel), el("span", { className: "pijl", "aria-hidden": "true" }, "▾")),
    el("div", { className: "acc_inhoud" }, ...inhoud));
}
