import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import {
  startBrowser, openPagina, naarOverzicht, aanroepen, melding, huidigScherm, zichtbaar, startGescand, beantwoord, weiger, wachtOpScherm,
  veldMeldingen, verder,
} from "./harness.mjs";

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser.sluit(); });

const STOP_ANTWOORD = "VELMO-SCAN-GEANNULEERD: scan onderbroken door gebruiker";
const SCORE = { scorer_uitvoer: { compliance_percentage: 72.46, conformiteit_tekst: "72,5 %", score_klasse: "Oranje", hoog: 3, midden: 5, laag: 0 } };

// A page whose scan has been started and is waiting for the backend's answer.
async function scanLoopt(opties) {
  const page = await openPagina(browser.context, opties);
  await startGescand(page);
  return page;
}

const beantwoordScan = (page, antwoord) => beantwoord(page, "voer_scan_uit_command", antwoord);
const weigerScan = (page, fout) => weiger(page, "voer_scan_uit_command", fout);
const stuur = (page, verwerkt, totaal) => page.evaluate(([v, t]) => window.__test.stuur("scan_voortgang", { verwerkt: v, totaal: t }), [verwerkt, totaal]);
const zichtbareKnoppen = (page) => page.$$eval("#schermResultaat .resultaat_knoppen button", (k) => k.filter((x) => !x.hidden).map((x) => x.textContent));
const resultaatRijen = (page) => page.$$eval("#resultaat_inhoud > :first-child .rij", (r) => r.map((x) => [...x.children].map((c) => c.textContent)));

test("starting the scan shows the progress screen and hides the wizard's bars", async () => {
  const page = await scanLoopt();
  assert.equal(await huidigScherm(page), "schermVoortgang");
  assert.equal(await zichtbaar(page, "navigatie"), false);
  assert.equal(await zichtbaar(page, "stapIndicator"), false);
  assert.equal(await page.textContent("#voortgang_tekst"), "Regels worden gecontroleerd...");
  assert.equal(await page.textContent("#voortgang_teller"), "Wachten op eerste regel...");
  assert.equal(await zichtbaar(page, "scan_spinner"), true);
});

test("progress events set the counter, the bar width and the rounded percentage", async () => {
  const page = await scanLoopt();
  for (const [verwerkt, totaal, breedte, procent] of [
    [1, 8, "12.5%", "13"],
    [0, 0, "0%", "0"],
    [5, 0, "0%", "0"],
    [1, 3, "33.3333%", "33"],
    [7, 8, "87.5%", "88"],
    [8, 8, "100%", "100"],
  ]) {
    await stuur(page, verwerkt, totaal);
    assert.equal(await page.textContent("#voortgang_teller"), `${verwerkt} / ${totaal} regels verwerkt`);
    assert.equal(await page.$eval("#voortgang_balk", (b) => b.style.width), breedte);
    assert.equal(await page.textContent("#voortgang_tekst"), `Bezig met verwerken... (${procent}%)`);
  }
});

// The figure is the backend's text, the same the report prints.
test("a successful scan shows the result as the backend wrote the percentage and keeps the wizard hidden", async () => {
  for (const [percentage, getoond] of [[72.46, "72,5 %"], [81.25, "81,3 %"], [0, "0,0 %"]]) {
    const page = await scanLoopt();
    await beantwoordScan(page, { scorer_uitvoer: { ...SCORE.scorer_uitvoer, compliance_percentage: percentage, conformiteit_tekst: getoond } });
    await wachtOpScherm(page, "schermResultaat");
    assert.equal(await page.textContent("#schermResultaat h2"), "Scan voltooid");
    assert.equal(await page.textContent("#resultaat_inhoud .acc_kop"), "Scanresultaat");
    assert.deepEqual(await resultaatRijen(page), [
      ["Conformiteit", getoond], ["Beoordeling", "Oranje"], ["Hoog risico", "3"], ["Midden risico", "5"], ["Laag risico", "0"],
    ]);
    assert.equal(await zichtbaar(page, "navigatie"), false);
    assert.equal(await zichtbaar(page, "stapIndicator"), false);
    assert.equal(await melding(page), null);
  }
});

test("stopping: two presses call stop_scan twice, the stop answer shows the stopped screen once", async () => {
  const page = await scanLoopt();
  await page.click("text=Scan stoppen");
  await page.waitForFunction(() => document.getElementById("voortgang_tekst").textContent === "Scan wordt gestopt...");
  await stuur(page, 3, 8);
  assert.equal(await page.textContent("#voortgang_tekst"), "Bezig met verwerken... (38%)");
  await page.click("text=Scan stoppen");
  await page.waitForFunction(() => document.getElementById("voortgang_tekst").textContent === "Scan wordt gestopt...");
  assert.deepEqual(await aanroepen(page, "stop_scan"), [{ cmd: "stop_scan", args: undefined }, { cmd: "stop_scan", args: undefined }]);

  await weigerScan(page, STOP_ANTWOORD);
  await wachtOpScherm(page, "schermResultaat");
  assert.equal(await page.textContent("#schermResultaat h2"), "Scan gestopt");
  assert.equal(await page.textContent("#resultaat_inhoud .waarschuwing_kader"),
    "De scan is gestopt. Er is geen resultaat, dus ook geen rapport. Kies „Antwoorden wijzigen” om je antwoorden na te lopen en de scan opnieuw te starten.");
  assert.deepEqual(await zichtbareKnoppen(page), ["Antwoorden wijzigen", "Nieuwe scan"]);
  assert.equal(await zichtbaar(page, "navigatie"), false);

  await page.click("#knop_antwoorden_wijzigen");
  assert.equal(await huidigScherm(page), "scherm6");
  assert.equal(await zichtbaar(page, "navigatie"), true);
  assert.equal(await zichtbaar(page, "stapIndicator"), true);
  assert.equal(await page.textContent("#knop_verder"), "Scan starten");
  assert.equal(await page.inputValue("#rapport_opslag_locatie"), "/home/anna/rapporten");
});

test("an error text that merely contains GEANNULEERD also stops", async () => {
  const page = await scanLoopt();
  await weigerScan(page, "taak GEANNULEERD door runtime");
  await wachtOpScherm(page, "schermResultaat");
  assert.equal(await page.locator("#resultaat_inhoud .waarschuwing_kader").count(), 1);
});

test("a failed scan returns to step 7 as it was with the error, and a new start sends a new id", async () => {
  const page = await scanLoopt({ klok: new Date("2025-01-15T08:30:12.345Z") });
  const eerste = (await aanroepen(page, "voer_scan_uit_command"))[0].args.invoer.invoercontract;
  await page.clock.setFixedTime(new Date("2025-01-15T08:31:00.000Z"));
  await weigerScan(page, "Ruleset niet gevonden: velmo_quickscan_ruleset_v1_0_7.json");
  await wachtOpScherm(page, "scherm6");
  assert.equal(await huidigScherm(page), "scherm6");
  assert.deepEqual(await melding(page), { tekst: "Scan mislukt: Ruleset niet gevonden: velmo_quickscan_ruleset_v1_0_7.json", soort: "fout" });
  assert.equal(await zichtbaar(page, "navigatie"), true);
  assert.equal(await zichtbaar(page, "stapIndicator"), true);
  assert.equal(await page.textContent("#knop_verder"), "Scan starten");
  assert.equal(await page.textContent("#rapport_bestandsnaam"), "/home/anna/rapporten/velmo_quickscan_Bakkerij_De_Korenschoof_B_V_20250115_093012.pdf", "not rebuilt");

  await page.click("#knop_verder");
  await page.waitForFunction(() => window.__test.aanroepen.filter((a) => a.cmd === "voer_scan_uit_command").length === 2);
  const tweede = (await aanroepen(page, "voer_scan_uit_command"))[1].args.invoer.invoercontract;
  assert.notEqual(tweede.metadata.scan_id, eerste.metadata.scan_id);
  assert.equal(tweede.metadata.scan_id, "QS-" + Date.parse("2025-01-15T08:31:00.000Z"));
  assert.equal(tweede.rapport_bestandsnaam, eerste.rapport_bestandsnaam);
  assert.equal(await huidigScherm(page), "schermVoortgang");
});

test("the report request sends the answers and shows where the report went or why not", async () => {
  const page = await scanLoopt({ klok: new Date("2025-01-15T08:30:12.345Z") });
  const contract = (await aanroepen(page, "voer_scan_uit_command"))[0].args.invoer.invoercontract;
  await beantwoordScan(page, SCORE);
  await wachtOpScherm(page, "schermResultaat");

  await page.click("text=Rapport genereren");
  await page.waitForFunction(() => !document.getElementById("melding").hidden);
  assert.deepEqual(await melding(page), { tekst: "Rapport opgeslagen: /home/anna/rapporten/velmo_quickscan_Bakkerij_De_Korenschoof_B_V_20250115_093012.pdf", soort: "gelukt" });
  const [eerste] = await aanroepen(page, "genereer_rapport_command");
  assert.deepEqual(eerste.args, {
    invoer: {
      organisatie_naam: "Bakkerij De Korenschoof B.V.",
      kvk_nummer: "12345678",
      rapport_pad: "/home/anna/rapporten/velmo_quickscan_Bakkerij_De_Korenschoof_B_V_20250115_093012.pdf",
      scan_id: eerste.args.invoer.scan_id,
      scan_modus: "quick_scan",
      open_vragen: [],
    },
  });
  assert.match(eerste.args.invoer.scan_id, /^QS-\d+$/);
  assert.notEqual(eerste.args.invoer.scan_id, contract.metadata.scan_id);

  await page.evaluate(() => { window.__test.gedrag.genereer_rapport_command = { fout: "VELMO-RAPPORT-006: map aanmaken mislukt: Permission denied" }; });
  await page.click("text=Rapport genereren");
  await page.waitForFunction(() => document.getElementById("melding").classList.contains("fout"));
  assert.deepEqual(await melding(page), { tekst: "Rapport genereren mislukt: VELMO-RAPPORT-006: map aanmaken mislukt: Permission denied", soort: "fout" });
  assert.equal(await huidigScherm(page), "schermResultaat");
  const rapporten = await aanroepen(page, "genereer_rapport_command");
  assert.equal(rapporten.length, 2);
  assert.notEqual(rapporten[1].args.invoer.scan_id, rapporten[0].args.invoer.scan_id);
  assert.equal(rapporten[1].args.invoer.rapport_pad, rapporten[0].args.invoer.rapport_pad);
});

test("a stopped scan offers no report nor register, also after a finished scan offered them", async () => {
  const page = await scanLoopt();
  await beantwoordScan(page, SCORE);
  await wachtOpScherm(page, "schermResultaat");
  await page.click("text=Rapport genereren");
  await page.waitForFunction(() => !document.getElementById("knop_rapport_openen").hidden);
  assert.deepEqual(await zichtbareKnoppen(page),
    ["Rapport genereren", "Rapport openen", "Verwerkingsregister opslaan…", "Antwoorden wijzigen", "Nieuwe scan"]);

  await page.click("#knop_antwoorden_wijzigen");
  await page.click("#knop_verder");
  await page.waitForFunction(() => window.__test.aanroepen.filter((a) => a.cmd === "voer_scan_uit_command").length === 2);
  await weigerScan(page, STOP_ANTWOORD);
  await wachtOpScherm(page, "schermResultaat");
  assert.equal(await page.textContent("#schermResultaat h2"), "Scan gestopt");
  assert.deepEqual(await zichtbareKnoppen(page), ["Antwoorden wijzigen", "Nieuwe scan"]);
  assert.equal(await page.locator("#resultaat_inhoud .bevindingen").count(), 0);
});

test("names with quotes, ampersands and markup stay plain text everywhere", async () => {
  const boos = `Jansen & "Zn" <script>window.__geraakt=1</script><img src=x onerror="window.__geraakt=2">`;
  const page = await openPagina(browser.context);
  await naarOverzicht(page);
  await page.evaluate(() => toonStap(1));
  await page.fill("#organisatie_naam", boos);
  await page.evaluate(() => toonStap(2));
  await page.fill("#ds0_systeem_naam", boos);
  await page.fill("#ds0_verwerker_naam", boos);
  await page.click("text=+ Systeem toevoegen");
  assert.equal(await page.textContent("#dataopslag_items h3"), "Systeem 1: " + boos);
  assert.equal(await page.inputValue("#ds0_systeem_naam"), boos);
  assert.equal(await page.inputValue("#ds0_verwerker_naam"), boos);
  await page.locator("#dataopslag_items .item_kaart").last().locator("button", { hasText: "Verwijderen" }).click();
  await page.evaluate(() => toonStap(6));
  assert.equal(await page.locator("#overzicht_inhoud .rij_waarde").first().textContent(), boos);
  assert.equal(await page.locator("#overzicht_inhoud .rij", { hasText: "Systeem 1: Systeemnaam" }).locator(".rij_waarde").textContent(), boos);
  await page.fill("#rapport_opslag_locatie", boos);
  assert.match(await page.textContent("#rapport_bestandsnaam"), /^Jansen & "Zn" <script>/);
  await page.click("#knop_verder");
  const c = (await aanroepen(page, "voer_scan_uit_command"))[0].args.invoer.invoercontract;
  assert.equal(c.organisatie.organisatie_naam, boos);
  assert.equal(c.dataopslag[0].systeem_naam, boos);
  assert.equal(c.rapport_opslag_locatie, boos);
  await page.evaluate((s) => window.__test.open.voer_scan_uit_command.fout(s), boos);
  await wachtOpScherm(page, "scherm6");
  assert.equal((await melding(page)).tekst, "Scan mislukt: " + boos);
  assert.equal(await page.evaluate(() => window.__geraakt), undefined);
  assert.equal(await page.locator("main img, main script").count(), 0);
  assert.deepEqual(page.scriptFouten, []);
});

const SHA = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
const PUNTEN = [
  { id: "bsn", artikel: "UAVG art. 46", titel: "BSN verwerkt", toelichting: "Het BSN mag alleen met een wettelijke grondslag.", aanbeveling: "Leg de grondslag vast." },
  { id: "art9", artikel: "Art. 9 AVG", titel: "Bijzondere persoonsgegevens", toelichting: "Gezondheidsgegevens zijn verboden tenzij een uitzondering geldt.", aanbeveling: "Noteer de uitzondering." },
];
const CONTROLES = [
  { document_type: "privacybeleid", bestandsnaam: "privacybeleid.pdf", bestandspad: "/srv/privacybeleid.pdf", gewijzigd_op: "2025-01-15T08:30:12+00:00", sha256: SHA, rule_id: "DOC-01", status: "goed" },
  { document_type: "dpia", bestandsnaam: "dpia.docx", bestandspad: "/srv/dpia.docx", gewijzigd_op: "", sha256: "", rule_id: "DOC-02", status: "verkeerd" },
];

// What the result screen shows below the score: each list's heading and its items' texts.
const lijsten = (page) => page.$$eval("#resultaat_inhoud > *", (delen) => delen.slice(1).map((d) =>
  d.matches(".waarschuwing_kader")
    ? { waarschuwing: d.textContent }
    : { kop: d.querySelector("h3").textContent, items: [...d.querySelectorAll("li")].map((li) => [...li.querySelectorAll("p, .rij")].map((r) => r.textContent)) }));

async function resultaatMet(antwoord, modus = "quick_scan_met_documentcontrole") {
  const page = await openPagina(browser.context);
  await startGescand(page, modus);
  await beantwoordScan(page, { ...SCORE, ...antwoord });
  await wachtOpScherm(page, "schermResultaat");
  assert.deepEqual((await resultaatRijen(page)).map(([label]) => label), ["Conformiteit", "Beoordeling", "Hoog risico", "Midden risico", "Laag risico"]);
  return page;
}

test("the result lists attention points and the checked documents below the score", async () => {
  const page = await resultaatMet({ aandachtspunten: PUNTEN, documentcontroles: CONTROLES });
  assert.deepEqual(await lijsten(page), [
    {
      kop: "Aandachtspunten",
      items: [
        ["UAVG art. 46 BSN verwerkt", "Het BSN mag alleen met een wettelijke grondslag.", "Aanbeveling: Leg de grondslag vast."],
        ["Art. 9 AVG Bijzondere persoonsgegevens", "Gezondheidsgegevens zijn verboden tenzij een uitzondering geldt.", "Aanbeveling: Noteer de uitzondering."],
      ],
    },
    {
      kop: "Gecontroleerde documenten",
      items: [
        ["Soort documentPrivacybeleid", "Bestandsnaamprivacybeleid.pdf", "Bestandspad/srv/privacybeleid.pdf", "Status✓ Aanwezig", "Gewijzigd op15-01-2025 09:30:12", "Vingerafdruk (SHA-256)" + SHA],
        ["Soort documentDPIA", "Bestandsnaamdpia.docx", "Bestandspad/srv/dpia.docx", "Status✗ Niet gevonden"],
      ],
    },
  ]);
  const vingerafdruk = page.locator("#resultaat_inhoud .vingerafdruk");
  assert.equal(await vingerafdruk.count(), 1);
  assert.deepEqual(await vingerafdruk.evaluate((v) => [getComputedStyle(v).userSelect, getComputedStyle(v).fontFamily]), ["text", "monospace"]);
  await vingerafdruk.selectText();
  assert.equal(await page.evaluate(() => String(window.getSelection())), SHA);
  // Below its label, and inside its card however narrow the window.
  for (const breedte of [1200, 360]) {
    await page.setViewportSize({ width: breedte, height: 800 });
    const [label, waarde, kaart] = await vingerafdruk.evaluate((v) => [v.previousElementSibling, v, v.closest("li")]
      .map((e) => { const r = e.getBoundingClientRect(); return { boven: r.top, onder: r.bottom, links: r.left, rechts: r.right }; }));
    assert.ok(waarde.boven >= label.onder, `${breedte}: ${JSON.stringify([label, waarde])}`);
    assert.ok(waarde.links >= kaart.links && waarde.rechts <= kaart.rechts, `${breedte}: ${JSON.stringify([waarde, kaart])}`);
    assert.ok(await vingerafdruk.evaluate((v) => v.scrollWidth <= v.clientWidth), String(breedte));
  }
});

test("empty, absent, missing and malformed lists below the score", async (t) => {
  for (const [naam, antwoord, modus, verwacht] of [
    ["a quick scan with empty lists shows none", { aandachtspunten: [], documentcontroles: [] }, "quick_scan", []],
    ["a reply without the keys shows nothing", {}, "quick_scan", []],
    ["no attention points with a reason", { aandachtspunten: null, aandachtspunten_fout: "bestand aandachtspunten ontbreekt", documentcontroles: [] }, "quick_scan",
      [{ waarschuwing: "Aandachtspunten konden niet worden bepaald: bestand aandachtspunten ontbreekt" }]],
    ["no attention points without a reason", { aandachtspunten: null }, "quick_scan",
      [{ waarschuwing: "Aandachtspunten konden niet worden bepaald: onbekende fout" }]],
    ["malformed lists", { aandachtspunten: [{ id: 1 }], documentcontroles: "geen" }, "quick_scan_met_documentcontrole", [
      { waarschuwing: "Aandachtspunten konden niet worden bepaald: het antwoord bevat geen geldige lijst" },
      { waarschuwing: "Gecontroleerde documenten konden niet worden getoond: het antwoord bevat geen geldige lijst" },
    ]],
  ]) {
    await t.test(naam, async () => {
      const page = await resultaatMet(antwoord, modus);
      assert.deepEqual(await lijsten(page), verwacht);
      assert.deepEqual(page.scriptFouten, []);
    });
  }
});

test("hostile texts in the lists stay plain text", async () => {
  const boos = `<img src=x onerror="window.__geraakt=1"><script>window.__geraakt=2</script> & "x"`;
  const page = await resultaatMet({
    aandachtspunten: [Object.fromEntries(Object.keys(PUNTEN[0]).map((k) => [k, boos]))],
    aandachtspunten_fout: boos,
    documentcontroles: [{ ...CONTROLES[0], document_type: boos, bestandsnaam: boos, bestandspad: boos, status: boos, sha256: boos }],
  });
  const [punten, documenten] = await lijsten(page);
  assert.deepEqual(punten.items, [[boos + " " + boos, boos, "Aanbeveling: " + boos]]);
  assert.deepEqual(documenten.items[0].filter((r) => r.includes("<img")).length, 4);
  assert.equal(await page.locator("#resultaat_inhoud img, #resultaat_inhoud script").count(), 0);
  assert.equal(await page.evaluate(() => window.__geraakt), undefined);
});

// The folder check's answers as the backend gives them for a few folders.
function mapOordelen() {
  window.__test.gedrag.controleer_rapportmap = "wacht";
  const oordelen = {
    "Rapporten school": { bezwaar: "'Rapporten school' is geen volledig pad; kies een map die met / begint", bestaat: false },
    "/home/anna/nieuw": { bezwaar: null, bestaat: false },
  };
  const invoke = window.__BRIDGE__.core.invoke;
  window.__BRIDGE__.core.invoke = (cmd, args) => cmd === "controleer_rapportmap"
    ? (window.__test.aanroepen.push({ cmd, args }), Promise.resolve(oordelen[args.invoer.map] ?? { bezwaar: null, bestaat: true }))
    : invoke(cmd, args);
}

test("the overview judges the report folder in words before the scan, and a new folder is mentioned", async () => {
  const page = await openPagina(browser.context);
  await page.evaluate(mapOordelen);
  await naarOverzicht(page);
  await page.fill("#rapport_opslag_locatie", "Rapporten school");
  await verder(page);
  await page.waitForFunction(() => document.querySelector(".veld_melding") !== null);
  assert.deepEqual(await veldMeldingen(page), [["vraag_rapport_opslag_locatie",
    "Hier kan het rapport niet worden opgeslagen: 'Rapporten school' is geen volledig pad; kies een map die met / begint."]]);
  assert.doesNotMatch((await veldMeldingen(page))[0][1], /VELMO/);
  assert.equal(await huidigScherm(page), "scherm6");
  assert.deepEqual(await aanroepen(page, "voer_scan_uit_command"), []);
  assert.equal(await page.evaluate(() => document.activeElement.id), "rapport_opslag_locatie");

  // Typing clears the objection at once and judges the folder again once the typing pauses.
  await page.fill("#rapport_opslag_locatie", "/home/anna/nieuw");
  assert.deepEqual(await veldMeldingen(page), []);
  await page.waitForFunction(() => !document.getElementById("rapport_map_oordeel").hidden);
  assert.equal(await page.textContent("#rapport_map_oordeel"), "Deze map bestaat nog niet; hij wordt gemaakt als het rapport wordt opgeslagen.");
  assert.deepEqual((await aanroepen(page, "controleer_rapportmap")).at(-1).args, { invoer: { map: "/home/anna/nieuw" } });
  await verder(page);
  await page.waitForFunction(() => window.__test.open.voer_scan_uit_command !== undefined);
  assert.deepEqual(page.scriptFouten, []);
});

test("the empty folder field shows an example, not an answer", async () => {
  const page = await openPagina(browser.context);
  await naarOverzicht(page);
  const veld = page.locator("#rapport_opslag_locatie");
  assert.equal(await veld.inputValue(), "");
  assert.match(await veld.getAttribute("placeholder"), /^bijvoorbeeld /);
  assert.equal(await veld.evaluate((e) => getComputedStyle(e, "::placeholder").fontStyle), "italic");
});

test("the result screen changes the report folder and writes the report without a new scan", async () => {
  const page = await scanLoopt({ klok: new Date("2025-01-15T08:30:12.345Z") });
  await page.evaluate(mapOordelen);
  await beantwoordScan(page, SCORE);
  await wachtOpScherm(page, "schermResultaat");
  assert.equal(await zichtbaar(page, "rapport_opslag_locatie"), true);
  assert.equal(await page.locator("#schermResultaat #rapport_opslag_locatie").count(), 1);

  await page.fill("#rapport_opslag_locatie", "Rapporten school");
  await page.click("text=Rapport genereren");
  await page.waitForFunction(() => document.querySelector(".veld_melding") !== null);
  assert.deepEqual(await aanroepen(page, "genereer_rapport_command"), []);

  await page.fill("#rapport_opslag_locatie", "/home/anna/elders");
  await page.click("text=Rapport genereren");
  await page.waitForFunction(() => !document.getElementById("melding").hidden);
  const [rapport] = await aanroepen(page, "genereer_rapport_command");
  assert.match(rapport.args.invoer.rapport_pad, /^\/home\/anna\/elders\/velmo_quickscan_Bakkerij_De_Korenschoof_B_V_\d{8}_\d{6}\.pdf$/);
  assert.equal((await aanroepen(page, "voer_scan_uit_command")).length, 1);
  assert.equal((await melding(page)).soort, "gelukt");

  // Back on the overview the folder is where it was typed.
  await page.click("#knop_antwoorden_wijzigen");
  assert.equal(await page.locator("#scherm6 #rapport_opslag_locatie").inputValue(), "/home/anna/elders");
  assert.deepEqual(page.scriptFouten, []);
});
