// Keeping the assessment, the page's side: what it sends to be saved, what it restores from a
// file, that a file it cannot use changes nothing, the copy in progress, the question on closing
// and the comparison after a scan. The bridge is the test stand-in.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import {
  startBrowser, openPagina, aanroepen, melding, huidigScherm, verder, kiesModus, vulOrganisatie,
  startGescand, beantwoord, wachtOpScherm,
} from "./harness.mjs";

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser.sluit(); });

const status = (page) => page.evaluate(() => paginastatus());
const onbewaard = (page) => page.evaluate(() => onbewaardeStaat());

// Step 4 reached with a hidden answer: the manual sector's description, typed and then hidden by
// choosing a listed sector.
async function metVerborgenAntwoord(page) {
  await kiesModus(page, "quick_scan");
  await verder(page);
  await page.selectOption("#sbi_code", "overig_handmatig");
  await page.fill("#sbi_code_handmatig_omschrijving", "Kaasmakerij op Texel");
  await vulOrganisatie(page, { overslaan: ["sbi_code_handmatig_omschrijving"] });
  await verder(page);
  await page.fill("#ds0_systeem_naam", "Exact Online");
  // The system card is left half answered; step 4 is opened straight away, as a file would.
  await page.evaluate(() => toonStap("toegangsrechten"));
}

test("saving sends the page state with hidden answers and the step, and the contract as the scan gets it", async () => {
  const page = await openPagina(browser.context, { gedrag: { bewaar_beoordeling: { ok: { naam: "korenschoof.json" } } } });
  await metVerborgenAntwoord(page);
  assert.equal(await page.isVisible("#vraag_sbi_code_handmatig_omschrijving"), false);
  await page.keyboard.press("Control+s");
  await page.waitForFunction(() => document.getElementById("beoordeling_naam").textContent !== "");

  const [aanroep] = await aanroepen(page, "bewaar_beoordeling");
  const { paginastatus, invoercontract, opslaan_als } = aanroep.args.invoer;
  assert.equal(opslaan_als, false);
  assert.equal(paginastatus.stap, "toegangsrechten");
  assert.equal(paginastatus.scan_modus, "quick_scan");
  assert.equal(paginastatus.antwoorden.sbi_code, "10");
  assert.equal(paginastatus.antwoorden.sbi_code_handmatig_omschrijving, "Kaasmakerij op Texel");
  assert.equal(paginastatus.dataopslag[0].systeem_naam, "Exact Online");
  // The scan reads the hidden question as unanswered.
  const contract = await page.evaluate(() => bouwInvoercontract());
  assert.equal(invoercontract.organisatie.sbi_code_handmatig_omschrijving, contract.organisatie.sbi_code_handmatig_omschrijving);
  assert.equal(invoercontract.organisatie.sbi_code_handmatig_omschrijving, null);
  assert.deepEqual(invoercontract.dataopslag, contract.dataopslag);
  assert.equal(await page.textContent("#beoordeling_naam"), "korenschoof.json");
  assert.equal(await onbewaard(page), null);

  await page.click("#knop_opslaan_als");
  await page.waitForFunction(() => window.__test.aanroepen.filter((a) => a.cmd === "bewaar_beoordeling").length === 2);
  assert.equal((await aanroepen(page, "bewaar_beoordeling"))[1].args.invoer.opslaan_als, true);
  assert.deepEqual(page.scriptFouten, []);
});

test("opening restores every answer, hidden ones included, and the step", async () => {
  const bron = await openPagina(browser.context);
  await metVerborgenAntwoord(bron);
  const opgeslagen = await status(bron);

  const page = await openPagina(browser.context, {
    gedrag: { open_beoordeling: { ok: { naam: "korenschoof.json", paginastatus: opgeslagen, heeft_resultaat: false } } },
  });
  await page.keyboard.press("Control+o");
  await page.waitForFunction(() => document.getElementById("beoordeling_naam").textContent === "korenschoof.json");
  assert.deepEqual(await status(page), opgeslagen);
  assert.equal(await huidigScherm(page), "scherm3");
  assert.equal(await page.inputValue("#ds0_systeem_naam"), "Exact Online");
  assert.equal(await page.inputValue("#sbi_code_handmatig_omschrijving"), "Kaasmakerij op Texel");
  assert.equal(await page.isVisible("#vraag_sbi_code_handmatig_omschrijving"), false);
  // Opened is saved: closing asks nothing until an answer changes.
  assert.equal(await onbewaard(page), null);
  await page.evaluate(() => toonStap("organisatie"));
  assert.equal(await onbewaard(page), null);
  await page.fill("#organisatie_naam", "Andere naam");
  assert.equal((await onbewaard(page)).paginastatus.antwoorden.organisatie_naam, "Andere naam");
  assert.deepEqual(page.scriptFouten, []);
});

test("a file written without page state is restored from its contract's fields", async () => {
  const bron = await openPagina(browser.context);
  await metVerborgenAntwoord(bron);
  const contract = await bron.evaluate(() => { const c = bouwInvoercontract(); c.organisatorisch.verwerkingsregister_laatst_bijgewerkt = "2026-03-01T00:00:00Z"; return c; });
  const page = await openPagina(browser.context, {
    gedrag: { open_beoordeling: { ok: { naam: "cli.json", invoercontract: contract, heeft_resultaat: true } } },
  });
  await page.click("#knop_openen");
  await page.waitForFunction(() => document.getElementById("beoordeling_naam").textContent === "cli.json");
  const hersteld = await status(page);
  assert.equal(hersteld.stap, "overzicht");
  assert.equal(hersteld.scan_modus, "quick_scan");
  assert.equal(hersteld.antwoorden.organisatie_naam, "Bakkerij De Korenschoof B.V.");
  assert.equal(hersteld.antwoorden.sbi_code, "10");
  assert.equal(hersteld.antwoorden.verwerkingsregister_laatst_bijgewerkt, "2026-03-01");
  assert.equal(hersteld.dataopslag[0].systeem_naam, "Exact Online");
  assert.match((await melding(page)).tekst, /eerder resultaat/);
  assert.deepEqual(page.scriptFouten, []);
});

test("an opened file's last scan is shown again by Laatste resultaat, without a scan and without a report", async () => {
  const bron = await openPagina(browser.context);
  await metVerborgenAntwoord(bron);
  const opgeslagen = await status(bron);
  const contract = await bron.evaluate(() => bouwInvoercontract());
  const resultaat = {
    scorer_uitvoer: { compliance_percentage: 75, conformiteit_tekst: "75,0 %", score_klasse: "Oranje", hoog: 0, midden: 1, laag: 0 },
    resultaten: [{
      titel: "Tweestapsverificatie", rule_id: "mfa", artikel: "Art. 32", status: "verkeerd", risico_niveau: "midden",
      boete_categorie: "categorie1", betrokken_systemen: [], toelichting: "Toelichting mfa", aanbeveling: "Aanbeveling mfa",
      gekoppeld_veld: "toegangsrechten.mfa_verplicht",
    }],
    aandachtspunten: [],
    documentcontroles: [],
    datum: "2026-12-16T09:46:36Z",
  };
  const page = await openPagina(browser.context, {
    gedrag: { open_beoordeling: { ok: { naam: "korenschoof.json", paginastatus: opgeslagen, invoercontract: contract, heeft_resultaat: true, resultaat } } },
  });
  await page.click("#knop_openen");
  await page.waitForFunction(() => document.getElementById("beoordeling_naam").textContent === "korenschoof.json");
  assert.equal(await huidigScherm(page), "scherm3");
  assert.match((await melding(page)).tekst, /Laatste resultaat/);
  assert.equal(await page.isVisible("#knop_naar_resultaat"), true);

  await page.click("#knop_naar_resultaat");
  assert.equal(await huidigScherm(page), "schermResultaat");
  assert.equal(await page.textContent("#resultaat_kop"), "Laatste opgeslagen resultaat");
  assert.equal(await page.textContent("#bewaard_resultaat"),
    "Het resultaat van de scan van 16-12-2026 10:46:36, zoals het in deze beoordeling is bewaard. Voor een rapport scan je opnieuw.");
  assert.equal(await page.locator("#resultaat_inhoud .rij_waarde").first().textContent(), "75,0 %");
  assert.deepEqual(await page.locator("#resultaat_inhoud li.bevinding .punt_kop").allTextContents(), ["Art. 32 Tweestapsverificatie"]);
  // The session holds no scan of this file: no report, no register, and the folder stays on the overview.
  for (const knop of ["#knop_rapport", "#knop_register", "#resultaat_rapport_plek"]) assert.equal(await page.isVisible(knop), false, knop);
  assert.equal(await page.locator("#scherm6 #rapport_map_blok").count(), 1);
  assert.deepEqual((await aanroepen(page, "voer_scan_uit_command")).length, 0);

  // A file that keeps too little of its scan (written before) offers nothing to show.
  const oud = await openPagina(browser.context, {
    gedrag: { open_beoordeling: { ok: { naam: "oud.json", paginastatus: opgeslagen, invoercontract: contract, heeft_resultaat: true, resultaat: null } } },
  });
  await oud.click("#knop_openen");
  await oud.waitForFunction(() => document.getElementById("beoordeling_naam").textContent === "oud.json");
  assert.equal(await oud.isVisible("#knop_naar_resultaat"), false);
  assert.match((await melding(oud)).tekst, /eerder resultaat; een nieuwe scan/);
  assert.deepEqual(page.scriptFouten, []);
  assert.deepEqual(oud.scriptFouten, []);
});

test("a file that cannot be used gives a clear message and changes nothing on screen", async () => {
  const gevallen = [
    ["not JSON", { fout: "Beoordeling openen mislukt: /tmp/a.json: beschadigd: geen geldige JSON op regel 1" }],
    ["another program's JSON", { fout: "Beoordeling openen mislukt: /tmp/b.json: geen beoordelingsbestand van Velmo Quickscan" }],
    ["a newer version", { fout: "Beoordeling openen mislukt: /tmp/c.json: gemaakt met een nieuwere versie (formaatversie 3)" }],
    ["a wrong type in one answer", { fout: "Beoordeling openen mislukt: /tmp/d.json: beschadigd: invoercontract.toegangsrechten.mfa_verplicht: verwacht ja/nee-waarde, gevonden tekst" }],
    ["a file gone before reading", { fout: "Beoordeling openen mislukt: /tmp/e.json: bestaat niet" }],
    ["an answer without page state or contract", { ok: { naam: "x.json", paginastatus: null, invoercontract: 5 } }],
    ["an answer that is no object", { ok: "x.json" }],
  ];
  for (const [naam, gedrag] of gevallen) {
    const page = await openPagina(browser.context, { gedrag: { open_beoordeling: gedrag } });
    await metVerborgenAntwoord(page);
    const voor = await status(page);
    const scherm = await huidigScherm(page);
    await page.click("#knop_openen");
    await page.waitForFunction(() => !document.getElementById("melding").hidden);
    const m = await melding(page);
    assert.equal(m.soort, "fout", naam);
    // One prefix: the backend's where it gave one, else the page's of the same words.
    if (gedrag.fout) assert.equal(m.tekst, gedrag.fout, naam);
    else assert.match(m.tekst, /^Beoordeling openen mislukt: het antwoord bevat geen beoordeling$/, naam);
    assert.deepEqual(await status(page), voor, naam);
    assert.equal(await huidigScherm(page), scherm, naam);
    assert.equal(await page.textContent("#beoordeling_naam"), "", naam);
    assert.deepEqual(page.scriptFouten, [], naam);
    await page.close();
  }
});

test("a cancelled chooser changes nothing and says nothing", async () => {
  const page = await openPagina(browser.context, { gedrag: { open_beoordeling: { ok: null }, bewaar_beoordeling: { ok: null } } });
  await metVerborgenAntwoord(page);
  const voor = await status(page);
  for (const knop of ["#knop_openen", "#knop_opslaan"]) {
    await page.click(knop);
    await page.waitForTimeout(100);
    assert.deepEqual(await status(page), voor);
    assert.equal(await melding(page), null);
  }
  assert.notEqual(await onbewaard(page), null);
});

test("the copy in progress is kept at every change, only when something changed", async () => {
  const page = await openPagina(browser.context);
  await page.waitForTimeout(1300);
  assert.deepEqual(await aanroepen(page, "bewaar_tussenstand"), []);
  await kiesModus(page, "quick_scan");
  await page.waitForFunction(() => window.__test.aanroepen.some((a) => a.cmd === "bewaar_tussenstand"));
  assert.equal((await aanroepen(page, "bewaar_tussenstand"))[0].args.invoer.paginastatus.scan_modus, "quick_scan");
  await verder(page);
  await page.waitForFunction(() => window.__test.aanroepen.filter((a) => a.cmd === "bewaar_tussenstand").at(-1).args.invoer.paginastatus.stap === "organisatie");

  // Every keystroke is kept: a crash loses nothing typed.
  for (const [i, letter] of [..."Bak"].entries()) {
    await page.type("#organisatie_naam", letter);
    await page.waitForFunction((naam) => window.__test.aanroepen.filter((a) => a.cmd === "bewaar_tussenstand")
      .at(-1).args.invoer.paginastatus.antwoorden.organisatie_naam === naam, "Bak".slice(0, i + 1));
  }
  // A click that changes nothing writes nothing new.
  const na = (await aanroepen(page, "bewaar_tussenstand")).length;
  await page.click("#scherm1 .ondertitel");
  await page.waitForTimeout(100);
  assert.equal((await aanroepen(page, "bewaar_tussenstand")).length, na);
});

test("a copy that cannot be written is told once, in words, and stays in the header until one is written again", async () => {
  const fout = "Tussenstand bewaren mislukt: /data/velmo-quickscan/tussenstand-7.json: No space left on device";
  const page = await openPagina(browser.context, { gedrag: { bewaar_tussenstand: { fout } } });
  const kopMelding = () => page.evaluate(() => {
    const melding = document.getElementById("tussenstand_fout");
    return melding.hidden ? null : { tekst: melding.textContent, kop: melding.closest("header") !== null };
  });
  await kiesModus(page, "quick_scan");
  await page.waitForFunction(() => !document.getElementById("tussenstand_fout").hidden);
  const verwacht = {
    tekst: "Je werk wordt niet tussentijds bewaard: " + fout +
      ". Stopt het programma onverwacht, dan zijn je antwoorden weg; sla je beoordeling op.",
    kop: true,
  };
  assert.deepEqual(await kopMelding(page), verwacht);
  // Told once: a later failure neither repeats nor replaces it, and the next step keeps it.
  await page.evaluate(() => { document.getElementById("tussenstand_fout").dataset.eerste = "ja"; });
  await verder(page);
  const na = (await aanroepen(page, "bewaar_tussenstand")).length;
  await page.type("#organisatie_naam", "Bakker");
  await page.waitForFunction((n) => window.__test.aanroepen.filter((a) => a.cmd === "bewaar_tussenstand").length > n, na);
  assert.deepEqual(await kopMelding(page), verwacht);
  assert.equal(await page.getAttribute("#tussenstand_fout", "data-eerste"), "ja");
  assert.equal(await melding(page), null);
  // Scrolled down, the notice is still on screen.
  await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
  const { top, hoogte } = await page.evaluate(() => {
    const vak = document.getElementById("tussenstand_fout").getBoundingClientRect();
    return { top: vak.top, hoogte: vak.height };
  });
  assert.ok(top >= 0 && top + hoogte <= 800, "in view at " + top);

  await page.evaluate(() => { window.__test.gedrag.bewaar_tussenstand = { ok: null }; });
  await page.type("#organisatie_naam", " Brood");
  await page.waitForFunction(() => document.getElementById("tussenstand_fout").hidden);
  assert.deepEqual(page.scriptFouten, []);
});

test("a copy at start is offered: going on restores it, starting anew clears the assessment", async () => {
  const bron = await openPagina(browser.context);
  await metVerborgenAntwoord(bron);
  const kopie = {
    paginastatus: await status(bron), heeft_resultaat: false,
    organisatie: "Bakkerij Brood", bewaard_op: "2026-12-16T10:05:00+01:00",
  };

  for (const [knop, verwacht] of [["#knop_hervatten", "scherm3"], ["#knop_opnieuw", "scherm0"]]) {
    const page = await openPagina(browser.context, { gedrag: { lees_tussenstand: { ok: kopie } } });
    await wachtOpScherm(page, "schermHervatten");
    assert.equal(await page.textContent("#schermHervatten h2"), "Verder waar je was gebleven?");
    assert.match(await page.textContent("#hervatten_kopie"), /^Antwoorden van Bakkerij Brood, bewaard op 16 december 2026 om \d\d:05\.$/);
    assert.equal(await page.isVisible("#navigatie"), false);
    await page.click(knop);
    await wachtOpScherm(page, verwacht);
    assert.equal(await page.isVisible("#navigatie"), true);
    if (verwacht === "scherm3") {
      assert.deepEqual(await status(page), kopie.paginastatus);
      assert.deepEqual(await aanroepen(page, "nieuwe_beoordeling"), []);
    } else {
      assert.equal((await status(page)).antwoorden.organisatie_naam, "");
      assert.equal((await aanroepen(page, "nieuwe_beoordeling")).length, 1);
    }
    assert.deepEqual(page.scriptFouten, []);
  }
});

test("after a scan the result shows score and class then and now and the findings resolved and new by article and title", async () => {
  const page = await openPagina(browser.context);
  await startGescand(page);
  await beantwoord(page, "voer_scan_uit_command", {
    scorer_uitvoer: { compliance_percentage: 81.25, conformiteit_tekst: "81,3 %", score_klasse: "Oranje", hoog: 1, midden: 2, laag: 0 },
    vergelijking: {
      vorige: { datum: "2026-03-01T09:30:00+00:00", compliance_percentage: 62.5, conformiteit_tekst: "62,5 %", score_klasse: "Rood" },
      huidige: { datum: "2026-06-01T09:30:00+00:00", compliance_percentage: 81.25, conformiteit_tekst: "81,3 %", score_klasse: "Oranje" },
      opgelost: ["VQS-017", "mfa_gevoelige_gegevens"],
      nieuw: ["onbekend_punt"],
      namen: {
        "VQS-017": { artikel: "Art. 30", titel: "Verwerkingsregister" },
        mfa_gevoelige_gegevens: { artikel: "Art. 32", titel: "MFA bij gevoelige gegevens" },
        onbekend_punt: { artikel: "", titel: "" },
      },
    },
  });
  await wachtOpScherm(page, "schermResultaat");
  const deel = page.locator("#vergelijking");
  assert.equal(await deel.locator("h3").textContent(), "Voortgang sinds de vorige scan");
  const rijen = await deel.locator(".rij").evaluateAll((r) => r.map((x) => [...x.children].map((c) => c.textContent)));
  assert.deepEqual(rijen, [["Vorige scan (01-03-2026 10:30:00)", "62,5 % (Rood)"], ["Deze scan", "81,3 % (Oranje)"]]);
  const lijsten = await deel.locator(".vergelijking_lijst").evaluateAll((l) => l.map((x) => [x.querySelector("h4").textContent, [...x.querySelectorAll("li")].map((li) => li.textContent)]));
  assert.deepEqual(lijsten, [
    ["Opgelost", ["Art. 30 Verwerkingsregister", "Art. 32 MFA bij gevoelige gegevens"]],
    ["Nieuw", ["onbekend_punt"]],
  ]);
  assert.deepEqual(page.scriptFouten, []);
});

test("a scan that wrote into the assessment's file saves the page state after it; one that could not, says so", async () => {
  const score = { compliance_percentage: 90, conformiteit_tekst: "90,0 %", score_klasse: "Groen", hoog: 0, midden: 1, laag: 0 };
  for (const [extra, bewaard, tekst] of [
    [{ beoordeling_bestand: "korenschoof.json" }, 1, null],
    [{ beoordeling_fout: "/tmp/x.json: geen schrijfrechten" }, 0, "De beoordeling kon niet worden bijgewerkt: /tmp/x.json: geen schrijfrechten"],
    [{}, 0, null],
  ]) {
    const page = await openPagina(browser.context, { gedrag: { bewaar_beoordeling: { ok: { naam: "korenschoof.json" } } } });
    await startGescand(page);
    await beantwoord(page, "voer_scan_uit_command", { scorer_uitvoer: score, ...extra });
    await wachtOpScherm(page, "schermResultaat");
    await page.waitForTimeout(200);
    const aanroep = await aanroepen(page, "bewaar_beoordeling");
    assert.equal(aanroep.length, bewaard);
    if (bewaard) assert.equal(aanroep[0].args.invoer.opslaan_als, false);
    if (tekst) assert.equal((await melding(page)).tekst, tekst);
    assert.equal(await page.locator("#vergelijking").count(), 0);
  }
});
