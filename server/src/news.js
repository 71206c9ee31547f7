// news.js -- the makers' news content: checked once at start, then served as prebuilt
// documents, one per language, so a request costs a lookup and a write.
import fs from 'node:fs';

export class ContentError extends Error {}

export const DEFAULT_LANGUAGE = 'EN';
const LANGUAGE = /^[A-Z]{2}$/;
const TEXT_KEYS = ['heading', 'description'];

function fail(file, where, why) {
  throw new ContentError(`${file}: ${where}: ${why}`);
}

// A text is a string (every language) or an object of language code -> string with "EN".
function checkText(file, where, value) {
  if (value === undefined || typeof value === 'string') return;
  if (value === null || typeof value !== 'object' || Array.isArray(value)) {
    fail(file, where, 'must be a string or an object of language code to text');
  }
  for (const [lang, text] of Object.entries(value)) {
    if (!LANGUAGE.test(lang)) fail(file, `${where}.${lang}`, 'language codes are two capital letters');
    if (typeof text !== 'string') fail(file, `${where}.${lang}`, 'must be a string');
  }
  if (!(DEFAULT_LANGUAGE in value)) fail(file, where, `needs an "${DEFAULT_LANGUAGE}" text`);
}

function resolveUrl(file, where, url, publicUrl) {
  if (url === undefined || url === '') return '';
  if (typeof url !== 'string') fail(file, where, 'must be a string');
  if (url.startsWith('/')) return publicUrl + url;
  let parsed;
  try {
    parsed = new URL(url);
  } catch {
    fail(file, where, `"${url}" is not an address`);
  }
  if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') fail(file, where, 'only http and https links open');
  return url;
}

function pick(text, lang) {
  if (text === undefined) return undefined;
  if (typeof text === 'string') return text;
  return text[lang] ?? text[DEFAULT_LANGUAGE];
}

// Parses and checks the content; throws ContentError naming the file and the place.
export function parseNewsContent(text, file, publicUrl) {
  let doc;
  try {
    doc = JSON.parse(text);
  } catch (e) {
    fail(file, 'JSON', e.message);
  }
  if (doc === null || typeof doc !== 'object' || Array.isArray(doc)) fail(file, 'top level', 'must be an object');
  if (!Array.isArray(doc.news)) fail(file, 'news', 'must be an array of entries');
  const codes = new Set();
  const languages = new Set([DEFAULT_LANGUAGE]);
  const entries = doc.news.map((e, i) => {
    const where = `news[${i}]`;
    if (e === null || typeof e !== 'object' || Array.isArray(e)) fail(file, where, 'must be an object');
    if (typeof e.code !== 'string' || e.code.trim() === '') fail(file, `${where}.code`, 'must be a non-empty string');
    // The game's seen test is a substring test: a code inside another would read as seen.
    for (const other of codes) {
      if (other.includes(e.code) || e.code.includes(other)) {
        fail(file, `${where}.code`, `"${e.code}" and "${other}" contain one another; the game would mix them up`);
      }
    }
    codes.add(e.code);
    for (const key of TEXT_KEYS) {
      checkText(file, `${where}.${key}`, e[key]);
      if (e[key] && typeof e[key] === 'object') Object.keys(e[key]).forEach((l) => languages.add(l));
    }
    if (e.date !== undefined && typeof e.date !== 'string') fail(file, `${where}.date`, 'must be a string');
    return { ...e, url: resolveUrl(file, `${where}.url`, e.url, publicUrl) };
  });
  const documents = new Map();
  for (const lang of languages) {
    const news = entries.map((e) => ({
      code: e.code,
      heading: pick(e.heading, lang),
      description: pick(e.description, lang),
      date: e.date,
      url: e.url,
    }));
    documents.set(lang, Buffer.from(JSON.stringify({ newsData: { news } })));
  }
  return { count: entries.length, languages: [...languages].sort(), documents };
}

export function loadNewsContent(file, publicUrl) {
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (e) {
    throw new ContentError(`${file}: cannot be read: ${e.code || e.message}`);
  }
  return parseNewsContent(text, file, publicUrl);
}

// The document in `lang` (a two-letter code, any case), or in English.
export function newsDocument(content, lang) {
  const code = typeof lang === 'string' ? lang.toUpperCase() : '';
  return content.documents.get(code) ?? content.documents.get(DEFAULT_LANGUAGE);
}
