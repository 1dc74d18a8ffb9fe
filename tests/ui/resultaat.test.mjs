import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import {
  startBrowser, openPagina, aanroepen, melding, huidigScherm, zichtbaar, beantwoord, wachtOpScherm, verder, kiesModus,
  vulOrganisatie, vulSysteem, vulToegang, vulOrganisatorisch, startGescand, naarToegangsrechten, jaNee,
} from "./harness.mjs";

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser.sluit(); });

const MOMENT = new Date("2025-01-15T08:30:12.345Z");
const SCORE = { compliance_percentage: 61.5, conformiteit_tekst: "61,5 %", score_klasse: "Oranje", hoog: 1, midden: 2, laag: 3 };

const regel = (rule_id, artikel, titel, status, risico_niveau, gekoppeld_veld, betrokken_systemen = []) => ({
  titel, rule_id, artikel, status, risico_niveau, boete_categorie: "categorie1", betrokken_systemen,
  toelichting: "Toelichting " + rule_id, aanbeveling: "Aanbeveling " + rule_id, gekoppeld_veld,
});

// In reply order, mixed levels; the consent question is not asked for a contract basis, the
// document rule has no question, and two rules hold.
const RESULTATEN = [
  regel("VQS-009", "Art. 32", "Versleuteling in rust", "verkeerd", "midden", "dataopslag.encryptie_at_rest", ["Kassa"]),
  regel("VQS-011", "Art. 32", "Rolgebaseerde toegang", "goed", "midden", "toegangsrechten.rbac_geimplementeerd"),
  regel("VQS-019", "Art. 13", "Privacybeleid", "verkeerd", "laag", "organisatorisch.privacybeleid_aanwezig"),
  regel("mfa", "Art. 32", "Tweestapsverificatie", "verkeerd", "hoog", "toegangsrechten.mfa_verplicht"),
  regel("VQS-003", "Art. 7", "Toestemming aantoonbaar", "verkeerd", "midden", "dataopslag.toestemming_aantoonbaar", ["CRM-systeem", "Kassa"]),
  regel("VQS-040", "Art. 30", "Verwerkingsregister aanwezig", "verkeerd", "laag", null),
  regel("VQS-014", "Art. 32", "Toegangslog", "goed", "laag", "toegangsrechten.toegangslog_aanwezig"),
  regel("VQS-022", "Art. 35", "DPIA onbekend", "deels", "laag", "organisatorisch.dpia_uitgevoerd_indien_nodig"),
];

// A quick scan of two systems, "CRM-systeem" and "Kassa", started and held by the backend.
// From the overview: a report folder, then the scan, up to where the window is asked to run it.
async function startScan(page) {
  await page.fill("#rapport_opslag_locatie", "/home/anna/rapporten");
  await page.click("#knop_verder");
  await page.waitForFunction(() => window.__test.open.voer_scan_uit_command !== undefined);
}

async function tweeSystemenGescand(page) {
  await kiesModus(page, "quick_scan");
  await verder(page);
  await vulOrganisatie(page);
  await verder(page);
  await vulSysteem(page, 0);
  await page.click("text=+ Systeem toevoegen");
  await vulSysteem(page, 1, { naam: "Kassa" });
  await verder(page);
  await vulToegang(page);
  await verder(page);
  await vulOrganisatorisch(page);
  await verder(page);
  await startScan(page);
}

// A contract apart from its scan id, which is new for every scan.
const zonderId = (contract) => ({ ...contract, metadata: { ...contract.metadata, scan_id: "" } });
const scanAanroepen = (page) => aanroepen(page, "voer_scan_uit_command");
const wachtOpScans = (page, n) =>
  page.waitForFunction((aantal) => window.__test.aanroepen.filter((a) => a.cmd === "voer_scan_uit_command").length === aantal, n);

async function resultaat(antwoord = { resultaten: RESULTATEN }) {
  const page = await openPagina(browser.context, { klok: MOMENT });
  await tweeSystemenGescand(page);
  await beantwoord(page, "voer_scan_uit_command", { scorer_uitvoer: SCORE, ...antwoord });
  await wachtOpScherm(page, "schermResultaat");
  return page;
}

// The findings list as read: each level's heading with its findings' lines and links.
const bevindingen = (page) => page.$eval("#resultaat_inhoud .bevindingen", (deel) => ({
  kop: deel.querySelector("h3").textContent,
  groepen: [...deel.querySelectorAll("h4")].map((h4) => [h4.textContent,
    [...h4.nextElementSibling.children].map((li) => ({
      regels: [...li.querySelectorAll("p")].map((p) => p.textContent),
      links: [...li.querySelectorAll(".wijzig button")].map((b) => b.textContent),
    }))]),
}));

const label = (page, id) => page.evaluate((i) => vraagMetId(i).label, id);

test("findings are grouped by risk, name their systems or answers, and link only to a question asked", async () => {
  const page = await resultaat();
  const [mfa, privacybeleid, dpia] = await Promise.all(["mfa_verplicht", "privacybeleid_aanwezig", "dpia_uitgevoerd_indien_nodig"].map((id) => label(page, id)));
  const teksten = (id) => ["Toelichting " + id, "Aanbeveling: Aanbeveling " + id];
  assert.deepEqual(await bevindingen(page), {
    kop: "Bevindingen (6)",
    groepen: [
      ["Hoog risico (1)", [
        { regels: ["Art. 32 Tweestapsverificatie", "Je antwoord: " + mfa + " — Ja", ...teksten("mfa")], links: ["Wijzig antwoord"] },
      ]],
      ["Midden risico (2)", [
        { regels: ["Art. 32 Versleuteling in rust", "Betreft: Kassa", ...teksten("VQS-009")], links: ["Wijzig antwoord (Systeem 2: Kassa)"] },
        { regels: ["Art. 7 Toestemming aantoonbaar", "Betreft: CRM-systeem, Kassa", ...teksten("VQS-003")], links: [] },
      ]],
      ["Laag risico (3)", [
        { regels: ["Art. 13 Privacybeleid", "Je antwoord: " + privacybeleid + " — Nee", ...teksten("VQS-019")], links: ["Wijzig antwoord"] },
        { regels: ["Art. 30 Verwerkingsregister aanwezig", ...teksten("VQS-040")], links: [] },
        { regels: ["Art. 35 DPIA onbekend", "Je antwoord: " + dpia + " — Niet van toepassing", ...teksten("VQS-022")], links: ["Wijzig antwoord"] },
      ]],
    ],
  });
  // The rules that hold are folded away.
  const opOrde = page.locator("#resultaat_inhoud details.op_orde");
  assert.equal(await opOrde.locator("summary").textContent(), "Op orde (2)");
  assert.equal(await opOrde.evaluate((d) => d.open), false);
  assert.equal(await opOrde.locator("li").first().isVisible(), false);
  await opOrde.locator("summary").click();
  assert.deepEqual(await opOrde.locator("li").allTextContents(), ["Art. 32 Rolgebaseerde toegang", "Art. 32 Toegangslog"]);
  // One word for the score on the whole page.
  assert.equal(await page.evaluate(() => document.body.innerText.includes("Compliance")), false);
  assert.deepEqual(page.scriptFouten, []);
});

test("a link opens the question's step, marks the question and puts the focus on its answer, in a folded section too", async (t) => {
  for (const [rule, link, scherm, blok] of [
    ["VQS-009", "Wijzig antwoord (Systeem 2: Kassa)", "scherm2", "vraag_ds1_encryptie_at_rest"],
    ["mfa", "Wijzig antwoord", "scherm3", "vraag_mfa_verplicht"],
    ["VQS-022", "Wijzig antwoord", "scherm4", "vraag_dpia_uitgevoerd_indien_nodig"],
  ]) {
    await t.test(rule, async () => {
      const page = await resultaat();
      // Its section folded before the way back is taken.
      await page.evaluate((id) => document.getElementById(id).closest(".accordeon")?.querySelector(".acc_kop").click(), blok);
      const knop = page.locator(`#resultaat_inhoud [data-rule-id="${rule}"] .wijzig button`, { hasText: link });
      // Among many such links, its name says which question it leads to.
      assert.equal(await knop.getAttribute("aria-label"), link + ": " + await label(page, blok.replace(/^vraag_(ds\d+_)?/, "")));
      await knop.click();
      assert.equal(await huidigScherm(page), scherm);
      assert.equal(await zichtbaar(page, "navigatie"), true);
      assert.equal(await page.evaluate(() => document.activeElement.closest(".veld")?.id), blok);
      assert.equal(await page.evaluate(() => document.activeElement.matches("input, select, button")), true);
      assert.equal(await page.locator("#" + blok).isVisible(), true);
      // Only this question is marked; on a yes/no question the answer given has the focus.
      assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll(".veld.gemarkeerd")].map((b) => b.id)), [blok]);
      const gekozen = await page.evaluate((id) => document.getElementById(id).querySelector("button.gekozen") !== null, blok);
      if (gekozen) assert.equal(await page.evaluate(() => document.activeElement.classList.contains("gekozen")), true);
    });
  }
});

test("an answer changed through its link is sent by the next scan, all else unchanged", async () => {
  const page = await resultaat();
  const eerste = (await scanAanroepen(page))[0].args.invoer.invoercontract;
  await page.click("text=Wijzig antwoord (Systeem 2: Kassa)");
  await page.locator('[aria-labelledby="lbl_ds1_encryptie_at_rest"] button', { hasText: "Nee" }).click();
  for (let stap = 0; stap < 3; stap++) await verder(page);
  assert.equal(await huidigScherm(page), "scherm6");
  await page.click("#knop_verder");
  await wachtOpScans(page, 2);
  const tweede = (await scanAanroepen(page))[1].args.invoer.invoercontract;
  assert.equal(eerste.dataopslag[1].encryptie_at_rest, true);
  assert.equal(tweede.dataopslag[1].encryptie_at_rest, false);
  tweede.dataopslag[1].encryptie_at_rest = true;
  assert.deepEqual(zonderId(tweede), zonderId(eerste));
});

test("Antwoorden wijzigen goes back to the overview with every answer kept", async () => {
  const page = await resultaat();
  const eerste = (await scanAanroepen(page))[0].args.invoer.invoercontract;
  await page.click("#knop_antwoorden_wijzigen");
  assert.equal(await huidigScherm(page), "scherm6");
  assert.equal(await zichtbaar(page, "navigatie"), true);
  assert.equal(await zichtbaar(page, "stapIndicator"), true);
  assert.equal(await page.textContent("#knop_verder"), "Scan starten");
  await page.click("#knop_verder");
  await wachtOpScans(page, 2);
  const tweede = (await scanAanroepen(page))[1].args.invoer.invoercontract;
  assert.notEqual(tweede.metadata.scan_id, eerste.metadata.scan_id);
  assert.deepEqual(zonderId(tweede), zonderId(eerste));
});

test("Laatste resultaat shows the last result again without a scan or a save", async () => {
  const page = await resultaat();
  const voor = await page.innerHTML("#resultaat_inhoud");
  await page.click("#knop_antwoorden_wijzigen");
  assert.equal(await zichtbaar(page, "knop_naar_resultaat"), true);
  await page.click("#knop_naar_resultaat");
  assert.equal(await huidigScherm(page), "schermResultaat");
  assert.equal(await page.innerHTML("#resultaat_inhoud"), voor);
  assert.equal(await zichtbaar(page, "knop_rapport"), true);
  assert.equal((await scanAanroepen(page)).length, 1);
  assert.deepEqual(await aanroepen(page, "bewaar_beoordeling"), []);
  // A new scan clears it until it answers.
  await page.click("#knop_antwoorden_wijzigen");
  await page.click("#knop_verder");
  await page.waitForFunction(() => window.__test.aanroepen.filter((a) => a.cmd === "voer_scan_uit_command").length === 2);
  assert.equal(await page.evaluate(() => laatsteResultaat), null);
  assert.deepEqual(page.scriptFouten, []);
});

test("the questions answered Weet ik niet are listed, and the report gets the list as it was at the scan", async () => {
  const page = await openPagina(browser.context, { klok: MOMENT });
  await naarToegangsrechten(page);
  await page.locator('[aria-labelledby="lbl_mfa_verplicht"]').getByRole("button", { name: "Weet ik niet" }).click();
  await verder(page);
  await vulOrganisatorisch(page);
  await verder(page);
  await startScan(page);
  await beantwoord(page, "voer_scan_uit_command", { scorer_uitvoer: SCORE, resultaten: [] });
  await wachtOpScherm(page, "schermResultaat");
  const lijst = await page.locator("#resultaat_inhoud li.open_antwoord").allTextContents();
  assert.deepEqual(lijst, [await label(page, "mfa_verplicht")]);

  // Answered since, without a new scan: the report is of the scan, and lists what it read.
  await page.click("#knop_antwoorden_wijzigen");
  await page.evaluate(() => toonStap("toegangsrechten"));
  await jaNee(page, "mfa_verplicht", true);
  await page.click("#knop_naar_resultaat");
  await page.click("#knop_rapport");
  await page.waitForFunction(() => window.__test.aanroepen.some((a) => a.cmd === "genereer_rapport_command"));
  const [rapport] = await aanroepen(page, "genereer_rapport_command");
  assert.deepEqual(rapport.args.invoer.open_vragen, lijst);
  assert.deepEqual(page.scriptFouten, []);
});

test("Nieuw in the header starts at once when nothing is unsaved and asks first when something is", async () => {
  const page = await openPagina(browser.context);
  await page.click("#knop_nieuw");
  assert.equal(await page.isVisible("#bevestig_nieuwe_scan"), false);
  assert.equal((await aanroepen(page, "nieuwe_beoordeling")).length, 1);
  await kiesModus(page, "quick_scan");
  await page.click("#knop_nieuw");
  assert.equal(await page.isVisible("#bevestig_nieuwe_scan"), true);
  await page.click("#knop_nieuwe_scan_nee");
  assert.equal(await page.evaluate(() => document.activeElement.id), "knop_nieuw");
  assert.equal(await page.evaluate(() => scanModus), "quick_scan");
  await page.click("#knop_nieuw");
  await page.click("#knop_nieuwe_scan_ja");
  await page.waitForFunction(() => window.__test.aanroepen.filter((a) => a.cmd === "nieuwe_beoordeling").length === 2);
  assert.equal(await page.evaluate(() => scanModus), null);
  assert.deepEqual(page.scriptFouten, []);
});

test("Nieuwe scan asks first; no keeps everything, yes starts the wizard empty at step 1", async () => {
  const leeg = await openPagina(browser.context, { klok: MOMENT });
  const leegContract = await leeg.evaluate(() => bouwInvoercontract());
  const page = await resultaat();
  const bevestiging = page.locator("#bevestig_nieuwe_scan");
  assert.equal(await bevestiging.isVisible(), false);

  await page.click("#knop_nieuwe_scan");
  assert.equal(await bevestiging.isVisible(), true);
  assert.equal(await page.evaluate(() => document.activeElement.id), "knop_nieuwe_scan_nee");
  await page.click("#knop_nieuwe_scan_nee");
  assert.equal(await bevestiging.isVisible(), false);
  assert.equal(await huidigScherm(page), "schermResultaat");
  assert.equal(await page.evaluate(() => antwoorden.organisatie_naam), "Bakkerij De Korenschoof B.V.");

  // A document card typed into earlier goes too.
  await page.evaluate(() => { voegDocumentToe(); documentItems[0].bestandspad = "/srv/oud.pdf"; });
  await page.click("#knop_nieuwe_scan");
  await page.click("#knop_nieuwe_scan_ja");
  assert.equal(await huidigScherm(page), "scherm0");
  assert.equal(await zichtbaar(page, "navigatie"), true);
  assert.deepEqual(await page.$$eval(".kaart_keuze", (k) => k.map((x) => x.getAttribute("aria-pressed"))), ["false", "false"]);
  assert.deepEqual(zonderId(await page.evaluate(() => bouwInvoercontract())), zonderId(leegContract));
  assert.equal(await page.locator("#dataopslag_items .item_kaart").count(), 1);
  assert.equal(await page.locator("#documenten_items .item_kaart").count(), 0);
  assert.equal(await page.inputValue("#ds0_systeem_naam"), "");
  assert.equal(await page.inputValue("#organisatie_naam"), "");
  assert.equal(await page.textContent("#rapport_bestandsnaam"), "Wordt automatisch gegenereerd na het kiezen van een map.");
  await verder(page);
  assert.deepEqual(await melding(page), { tekst: "Kies een type scan voordat je verdergaat.", soort: "waarschuwing" });
  // The emptied wizard works as a new one: walked again, it starts a scan.
  await startGescand(page);
  assert.equal((await scanAanroepen(page)).length, 2);
  assert.deepEqual(page.scriptFouten, []);
});

test("Rapport openen shows after a written report and passes on its refusal", async () => {
  const page = await resultaat();
  assert.equal(await zichtbaar(page, "knop_rapport_openen"), false);
  await page.click("text=Rapport genereren");
  await page.waitForFunction(() => !document.getElementById("knop_rapport_openen").hidden);
  await page.click("#knop_rapport_openen");
  await page.waitForFunction(() => window.__test.aanroepen.some((a) => a.cmd === "open_rapport"));
  assert.deepEqual(await aanroepen(page, "open_rapport"), [{ cmd: "open_rapport", args: undefined }]);
  const pad = await page.evaluate(() => laatsteRapportPad);
  assert.equal(await page.textContent("#laatste_rapport"), "Laatste rapport: " + pad);

  // Without a PDF viewer the backend opened the folder: told in Dutch, the path still in view.
  await page.evaluate(() => { window.__test.gedrag.open_rapport = { ok: "map" }; });
  await page.click("#knop_rapport_openen");
  await page.waitForFunction(() => document.getElementById("melding").textContent.startsWith("Er is geen programma"));
  assert.deepEqual(await melding(page), {
    tekst: "Er is geen programma ingesteld om PDF-bestanden te openen. De map met het rapport is geopend; het rapport heet daar " +
      pad.slice(pad.lastIndexOf("/") + 1) + ".",
    soort: "waarschuwing",
  });

  for (const [fout, getoond] of [
    ["Rapport openen mislukt: het rapport bestaat niet meer", "Rapport openen mislukt: het rapport bestaat niet meer"],
    ["command open_rapport not found", "Rapport openen mislukt: command open_rapport not found"],
  ]) {
    await page.evaluate((f) => { window.__test.gedrag.open_rapport = { fout: f }; }, fout);
    await page.click("#knop_rapport_openen");
    await page.waitForFunction((g) => document.getElementById("melding").textContent === g, getoond);
    assert.deepEqual(await melding(page), { tekst: getoond, soort: "fout" });
    assert.equal(await huidigScherm(page), "schermResultaat");
    assert.equal(await zichtbaar(page, "laatste_rapport"), true);
  }
});

// The result screen's button and a finding on the register both save it through the backend's
// chooser; a cancel says nothing, a saved file and a refusal are told.
test("Verwerkingsregister opslaan from the result screen and from the register's finding", async () => {
  const page = await resultaat({ resultaten: [
    ...RESULTATEN,
    regel("VQS-017", "Art. 30", "Verwerkingsregister aanwezig en actueel", "verkeerd", "midden", "organisatorisch.verwerkingsregister_aanwezig"),
  ] });
  assert.equal(await zichtbaar(page, "knop_register"), true);
  const aanbod = page.locator('.bevinding[data-rule-id="VQS-017"] .register_aanbod button');
  assert.equal(await aanbod.textContent(), "Verwerkingsregister opslaan…");
  // Only the register's finding offers it.
  assert.equal(await page.locator(".register_aanbod").count(), 1);

  await page.click("#knop_register");
  await page.waitForFunction(() => window.__test.aanroepen.some((a) => a.cmd === "bewaar_register"));
  assert.deepEqual(await aanroepen(page, "bewaar_register"), [{ cmd: "bewaar_register", args: undefined }]);
  assert.equal(await zichtbaar(page, "melding"), false);

  await page.evaluate(() => { window.__test.gedrag.bewaar_register = { ok: { naam: "Verwerkingsregister Zoë.xlsx" } }; });
  await aanbod.click();
  const opgeslagen = "Verwerkingsregister opgeslagen: Verwerkingsregister Zoë.xlsx. Vul de gele cellen nog aan.";
  await page.waitForFunction((g) => document.getElementById("melding").textContent === g, opgeslagen);
  assert.deepEqual(await melding(page), { tekst: opgeslagen, soort: "gelukt" });

  for (const [fout, getoond] of [
    ["Verwerkingsregister opslaan mislukt: /map: Permission denied", "Verwerkingsregister opslaan mislukt: /map: Permission denied"],
    ["command bewaar_register not found", "Verwerkingsregister opslaan mislukt: command bewaar_register not found"],
  ]) {
    await page.evaluate((f) => { window.__test.gedrag.bewaar_register = { fout: f }; }, fout);
    await page.click("#knop_register");
    await page.waitForFunction((g) => document.getElementById("melding").textContent === g, getoond);
    assert.deepEqual(await melding(page), { tekst: getoond, soort: "fout" });
    assert.equal(await huidigScherm(page), "schermResultaat");
  }
  assert.deepEqual(page.scriptFouten, []);
});

test("a malformed findings list is named, the rest of the result stays", async () => {
  for (const resultaten of ["geen", [{ rule_id: 1 }], [{ ...RESULTATEN[0], betrokken_systemen: "Kassa" }]]) {
    const page = await resultaat({ resultaten, aandachtspunten: [] });
    assert.equal(await page.textContent("#resultaat_inhoud .waarschuwing_kader"), "Bevindingen konden niet worden getoond: het antwoord bevat geen geldige lijst");
    assert.equal(await page.locator("#resultaat_inhoud .rij").count(), 5);
    assert.deepEqual(page.scriptFouten, []);
  }
});

test("every listed document is shown with its status in words, a missing one marked apart", async () => {
  const controle = (bestandsnaam, status, rule_id) => ({
    document_type: "overig", bestandsnaam, bestandspad: "/srv/" + bestandsnaam, gewijzigd_op: status === "goed" ? "2025-01-15T08:30:12Z" : "",
    sha256: status === "goed" ? "a".repeat(64) : "", rule_id, status,
  });
  const page = await resultaat({ documentcontroles: [controle("a.pdf", "goed", "VQS-042"), controle("b.pdf", "verkeerd", ""), controle("c.pdf", "goed", "")] });
  const kaarten = page.locator("#resultaat_inhoud .documentcontrole");
  assert.equal(await kaarten.count(), 3);
  assert.deepEqual(await kaarten.locator(".documentstatus").allTextContents(), ["✓ Aanwezig", "✗ Niet gevonden", "✓ Aanwezig"]);
  assert.deepEqual(await kaarten.evaluateAll((k) => k.map((x) => x.classList.contains("ontbreekt"))), [false, true, false]);
  const [aanwezig, ontbreekt] = await kaarten.locator(".documentstatus").evaluateAll((s) => s.slice(0, 2).map((x) => getComputedStyle(x).color));
  assert.notEqual(aanwezig, ontbreekt);
  assert.equal(ontbreekt, "rgb(239, 68, 68)");
});
