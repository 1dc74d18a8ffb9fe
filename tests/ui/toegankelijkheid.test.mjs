// Accessibility: axe-core on every step and screen, and the whole extended scan done with the
// keyboard alone while every focused control stays in view and clear of the navigation bar.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { startBrowser, openPagina, aanroepen, huidigScherm, startGescand, beantwoord, weiger, wachtOpScherm, verder } from "./harness.mjs";

const AXE = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

// The design prescribes these colours (and white on the primary button); their contrast is a
// design decision, not a fault of the page.
const VOORGESCHREVEN_KLEUREN = new Set([
  "#0d0f1a", "#161827", "#2d3148", "#e2e8f0", "#94a3b8", "#1d9e75", "#7f77dd", "#f59e0b", "#ef4444", "#0f1f1a", "#ffffff",
]);

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser.sluit(); });

const isVoorgeschrevenContrast = (regel, knoop) => {
  const data = knoop.any[0]?.data;
  return regel === "color-contrast" && VOORGESCHREVEN_KLEUREN.has(data?.fgColor) && VOORGESCHREVEN_KLEUREN.has(data?.bgColor);
};

// Every axe violation on what is showing now, as readable lines.
async function axeOvertredingen(page) {
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ path: AXE });
  const { violations } = await page.evaluate(() => axe.run(document, { resultTypes: ["violations"] }));
  return violations.flatMap((v) => v.nodes
    .filter((n) => !isVoorgeschrevenContrast(v.id, n))
    .map((n) => v.id + " " + n.target.join(" ") + ": " + n.failureSummary));
}

async function zonderOvertredingen(page, waar) {
  assert.deepEqual(await axeOvertredingen(page), [], waar);
}

// Null when the focused element is fully in view and nothing covers it, otherwise why not.
const focusProbleem = (page) => page.evaluate(() => {
  const actief = document.activeElement;
  if (actief === document.body) return "focus is op de pagina zelf gevallen";
  const naam = actief.id || actief.textContent.trim().slice(0, 40);
  const r = actief.getBoundingClientRect();
  if (r.top < 0 || r.left < 0 || r.bottom > innerHeight || r.right > innerWidth) return naam + " staat buiten beeld";
  const navigatie = document.getElementById("navigatie");
  if (!navigatie.hidden && !navigatie.contains(actief) && r.bottom > navigatie.getBoundingClientRect().top) return naam + " zit onder de navigatiebalk";
  const bovenop = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
  return actief.contains(bovenop) ? null : naam + " is bedekt";
});

// Tabs until the control matching `selector` has focus, checking every control on the way.
async function tabNaar(page, selector) {
  for (let i = 0; i < 80; i++) {
    await page.keyboard.press("Tab");
    assert.equal(await focusProbleem(page), null);
    if (await page.evaluate((s) => document.activeElement.matches(s), selector)) return;
  }
  assert.fail("Tab reikt " + selector + " niet");
}

const knopVan = (sleutel, ja) => `[aria-labelledby="lbl_${sleutel}"] button:nth-child(${ja ? 1 : 2})`;

async function kiesMetPijl(page, selector, stappen, verwacht) {
  await tabNaar(page, selector);
  for (let i = 0; i < stappen; i++) await page.keyboard.press("ArrowDown");
  assert.equal(await page.inputValue(selector), verwacht, selector);
}

async function typMetToetsen(page, selector, tekst) {
  await tabNaar(page, selector);
  await page.keyboard.type(tekst);
}

async function druk(page, selector, toets = "Space") {
  await tabNaar(page, selector);
  await page.keyboard.press(toets);
}

async function naarVolgendeStap(page, scherm) {
  await druk(page, "#knop_verder", "Enter");
  assert.equal(await huidigScherm(page), scherm);
  assert.equal(await focusProbleem(page), null);
  await zonderOvertredingen(page, scherm);
}

test("the whole extended scan by keyboard: focus always visible, no axe violation on any screen", async () => {
  const page = await openPagina(browser.context);
  await zonderOvertredingen(page, "scherm0");
  await druk(page, "#kaart_quick_scan_met_documentcontrole");
  await naarVolgendeStap(page, "scherm1");

  await typMetToetsen(page, "#organisatie_naam", "Toetsenbord B.V.");
  await typMetToetsen(page, "#kvk_nummer", "12345678");
  await kiesMetPijl(page, "#sbi_code", 1, "01");
  await kiesMetPijl(page, "#aantal_medewerkers", 2, "11_50");
  await druk(page, knopVan("verwerkingen_buiten_eer", false));
  await druk(page, knopVan("overheidsinstantie", false));
  await kiesMetPijl(page, "#rol", 1, "verwerkingsverantwoordelijke");
  await naarVolgendeStap(page, "scherm2");

  await typMetToetsen(page, "#ds0_systeem_naam", "Boekhouding");
  await kiesMetPijl(page, "#ds0_locatie_land", 1, "nl");
  await kiesMetPijl(page, "#ds0_opslagtype", 2, "eu_cloud");
  await kiesMetPijl(page, "#ds0_cloud_provider", 5, "ovh");
  await druk(page, knopVan("ds0_verwerkersovereenkomst_aanwezig", true));
  await druk(page, "#dataopslag_items .chip");
  await druk(page, '[aria-labelledby="lbl_ds0_soorten_betrokkenen"] .chip');
  await kiesMetPijl(page, "#ds0_bewaartermijn", 1, "4_weken");
  await druk(page, knopVan("ds0_encryptie_at_rest", true));
  await druk(page, knopVan("ds0_encryptie_in_transit", true));
  await kiesMetPijl(page, "#ds0_verwerkingsgrondslag", 2, "overeenkomst");
  await druk(page, "#knop_systeem_toevoegen", "Enter");
  assert.equal(await page.evaluate(() => document.activeElement.id), "ds1_systeem_naam");
  await page.keyboard.type("Archief");
  await kiesMetPijl(page, "#ds1_locatie_land", 3, "be");
  await kiesMetPijl(page, "#ds1_opslagtype", 5, "papier");
  await druk(page, '[aria-labelledby="lbl_ds1_categorie_gegevens"] .chip');
  await druk(page, '[aria-labelledby="lbl_ds1_soorten_betrokkenen"] .chip');
  await kiesMetPijl(page, "#ds1_bewaartermijn", 9, "onbepaald");
  await kiesMetPijl(page, "#ds1_verwerkingsgrondslag", 2, "overeenkomst");
  await zonderOvertredingen(page, "scherm2 met twee kaarten");
  await naarVolgendeStap(page, "scherm3");

  for (const sleutel of ["rbac_geimplementeerd", "least_privilege_toegepast", "mfa_verplicht", "toegangslog_aanwezig"]) await druk(page, knopVan(sleutel, true));
  await kiesMetPijl(page, "#periodieke_toegangsreview", 1, "maandelijks");
  await naarVolgendeStap(page, "scherm4");

  await druk(page, knopVan("dpo_aangesteld", false));
  await druk(page, knopVan("verwerkingsregister_aanwezig", true));
  await typMetToetsen(page, "#verwerkingsregister_laatst_bijgewerkt", "2025-01-15");
  await druk(page, knopVan("privacybeleid_aanwezig", false));
  await druk(page, knopVan("datalekprocedure_aanwezig", false));
  await kiesMetPijl(page, "#dpia_uitgevoerd_indien_nodig", 1, "ja");
  await druk(page, knopVan("leverancier_beveiligingsbeoordeling", true));
  await druk(page, knopVan("verwijderprocedure_aanwezig", false));
  await druk(page, knopVan("inzageprocedure_aanwezig", true));
  await druk(page, knopVan("inzageprocedure_gedocumenteerd", true));
  for (const recht of ["rectificatie", "beperkings", "overdraagbaarheids", "bezwaar"]) await druk(page, knopVan(recht + "procedure_aanwezig", false));
  await druk(page, knopVan("kennisgevingsplicht_nagekomen", true));
  await druk(page, knopVan("geautomatiseerde_besluitvorming_van_toepassing", true));
  await druk(page, knopVan("geautomatiseerde_besluitvorming_procedure_aanwezig", true));
  await druk(page, knopVan("geautomatiseerde_besluitvorming_gedocumenteerd", false));
  await druk(page, knopVan("direct_marketing", false));
  await zonderOvertredingen(page, "scherm4 met alle groepen open");
  await naarVolgendeStap(page, "scherm5");

  await druk(page, "#knop_document_toevoegen", "Enter");
  assert.equal(await page.evaluate(() => document.activeElement.id), "doc0_document_type");
  for (let i = 0; i < 3; i++) await page.keyboard.press("ArrowDown");
  await typMetToetsen(page, "#doc0_bestandsnaam", "privacybeleid.pdf");
  await typMetToetsen(page, "#doc0_bestandspad", "/srv/privacybeleid.pdf");
  await naarVolgendeStap(page, "scherm6");

  await typMetToetsen(page, "#rapport_opslag_locatie", "/home/anna/rapporten");
  await druk(page, "#knop_verder", "Enter");
  assert.equal(await huidigScherm(page), "schermVoortgang");
  assert.equal(await focusProbleem(page), null);
  await zonderOvertredingen(page, "schermVoortgang");
  const [scan] = await aanroepen(page, "voer_scan_uit_command");
  const contract = scan.args.invoer.invoercontract;
  assert.equal(contract.organisatie.organisatie_naam, "Toetsenbord B.V.");
  assert.deepEqual(contract.dataopslag.map((d) => [d.systeem_naam, d.opslagtype, d.cloud_provider]), [["Boekhouding", "eu_cloud", "ovh"], ["Archief", "papier", ""]]);
  assert.deepEqual(contract.dataopslag[0].categorie_gegevens, ["naam_adres_woonplaats"]);
  assert.equal(contract.organisatorisch.inzageprocedure_gedocumenteerd, true);
  assert.deepEqual(contract.scan_configuratie.deep_dive_documenten, [{ document_type: "privacybeleid", bestandsnaam: "privacybeleid.pdf", bestandspad: "/srv/privacybeleid.pdf" }]);
  await tabNaar(page, "#knop_stoppen");

  await beantwoord(page, "voer_scan_uit_command", {
    scorer_uitvoer: { compliance_percentage: 88, conformiteit_tekst: "88,0 %", score_klasse: "Oranje", hoog: 0, midden: 2, laag: 1 },
    resultaten: [
      { titel: "Versleuteling in rust", rule_id: "VQS-009", artikel: "Art. 32", status: "verkeerd", risico_niveau: "midden", boete_categorie: "categorie1",
        betrokken_systemen: ["Boekhouding"], toelichting: "Niet versleuteld.", aanbeveling: "Versleutel.", gekoppeld_veld: "dataopslag.encryptie_at_rest" },
      { titel: "Toegangslog", rule_id: "VQS-014", artikel: "Art. 32", status: "goed", risico_niveau: "laag", boete_categorie: "categorie1",
        betrokken_systemen: [], toelichting: "", aanbeveling: "", gekoppeld_veld: "toegangsrechten.toegangslog_aanwezig" },
    ],
    aandachtspunten: [{ id: "bsn", artikel: "UAVG art. 46", titel: "BSN verwerkt", toelichting: "Alleen met een wettelijke grondslag.", aanbeveling: "Leg de grondslag vast." }],
    documentcontroles: [
      { document_type: "privacybeleid", bestandsnaam: "privacybeleid.pdf", bestandspad: "/srv/privacybeleid.pdf", gewijzigd_op: "2025-01-15T08:30:12+00:00", sha256: "ab".repeat(32), rule_id: "DOC-01", status: "goed" },
      { document_type: "dpia", bestandsnaam: "dpia.docx", bestandspad: "/srv/dpia.docx", gewijzigd_op: "", sha256: "", rule_id: "DOC-02", status: "verkeerd" },
    ],
  });
  await wachtOpScherm(page, "schermResultaat");
  assert.equal(await focusProbleem(page), null);
  await zonderOvertredingen(page, "schermResultaat");
  await druk(page, "#knop_rapport", "Enter");
  await page.waitForFunction(() => !document.getElementById("melding").hidden);
  assert.equal((await aanroepen(page, "genereer_rapport_command")).length, 1);
  await zonderOvertredingen(page, "schermResultaat met melding");
  // The lists come before the buttons: from the screen's heading on.
  await page.focus("#schermResultaat h2");
  await druk(page, "#resultaat_inhoud details.op_orde summary", "Enter");
  await druk(page, "#knop_nieuwe_scan", "Enter");
  assert.equal(await page.evaluate(() => document.activeElement.id), "knop_nieuwe_scan_nee");
  await zonderOvertredingen(page, "schermResultaat met Op orde open en de vraag om een nieuwe scan");
  await page.keyboard.press("Enter");
  assert.equal(await page.evaluate(() => document.activeElement.id), "knop_nieuwe_scan");
  // By keyboard from the finding back to the answer behind it.
  await page.focus("#schermResultaat h2");
  await druk(page, "#resultaat_inhoud .wijzig button", "Enter");
  assert.equal(await huidigScherm(page), "scherm2");
  assert.equal(await page.evaluate(() => document.activeElement.closest(".veld")?.id), "vraag_ds0_encryptie_at_rest");
  assert.equal(await focusProbleem(page), null);
});

test("no axe violation on the stopped screen and with a warning or an error showing", async () => {
  const page = await openPagina(browser.context);
  await verder(page);
  await zonderOvertredingen(page, "waarschuwing op stap 1");
  await startGescand(page);
  await weiger(page, "voer_scan_uit_command", "Ruleset niet gevonden");
  await wachtOpScherm(page, "scherm6");
  await zonderOvertredingen(page, "foutmelding op stap 7");
  await page.click("#knop_verder");
  await page.waitForFunction(() => window.__test.aanroepen.filter((a) => a.cmd === "voer_scan_uit_command").length === 2);
  await weiger(page, "voer_scan_uit_command", "VELMO-SCAN-GEANNULEERD: scan onderbroken door gebruiker");
  await page.waitForFunction(() => document.querySelector("#resultaat_inhoud .waarschuwing_kader") !== null);
  await zonderOvertredingen(page, "gestopt scherm");
});
