// A test contract holds only the answers its case gives; the question table fills in the rest.
import { readFileSync } from "node:fs";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";

const hier = dirname(fileURLToPath(import.meta.url));
export const VRAGENTABEL = JSON.parse(readFileSync(join(hier, "../../resources/velmo_quickscan_vragen.json"), "utf8"));

function zetAlsAfwezig(wortel, pad, waarde) {
  const sleutels = pad.split(".");
  const laatste = sleutels.pop();
  let huidig = wortel;
  for (const sleutel of sleutels) huidig = huidig[sleutel] ??= {};
  if (!(laatste in huidig)) huidig[laatste] = structuredClone(waarde);
}

// The contract as the page sends it: every question it does not answer, at the top or in a
// system record, in its unanswered form. Required questions have none and stay as given.
export function volledigContract(gegeven) {
  const contract = structuredClone(gegeven);
  for (const vraag of VRAGENTABEL.vragen) {
    if (!("onbeantwoord" in vraag)) continue;
    if (!vraag.reeks) zetAlsAfwezig(contract, vraag.veld, vraag.onbeantwoord);
    else for (const record of contract[vraag.reeks] ?? []) zetAlsAfwezig(record, vraag.veld, vraag.onbeantwoord);
  }
  return contract;
}
