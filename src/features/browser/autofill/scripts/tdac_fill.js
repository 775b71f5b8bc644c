        // TDAC arrival card: locate each field by selectors, attribute words and the
        // position of its label, then enter values the way a person would. The build puts
        // fill_helpers.js in front.
        const used = new Set();
        const inputSel = 'input,textarea,select,[role="combobox"],[role="textbox"]';
        const optionSel = '[role="option"], li, .mat-option, .v-list-item';
        const radioHostSel = 'mat-radio-button, .mat-radio-button, .mat-mdc-radio-button, label, div';
        const listOptionSel = '[role="option"], mat-option, .mat-option, .mat-mdc-option, .v-list-item, [role="listbox"] li';
        // A label's own form-field box: the field inside it is the label's.
        const fieldBoxSel = 'mat-form-field, .mat-form-field, .mat-mdc-form-field, .v-input, .form-group, .form-field, .field';
        const labelTagSel = 'label, mat-label, .v-label, .field-label, .control-label, .mdc-floating-label';

        // Only the official site gets the traveller's data, whatever the app believed was shown.
        if (location.protocol !== 'https:' || location.hostname.toLowerCase() !== norm(input && input.officialHost)) {
          return [{ key: '_refused', ok: false, note: location.protocol + '//' + location.hostname }];
        }
        // Debug lines start with the card's own name: another card filled by this script sends it.
        const tag = (input && input.debugTag) || 'tdac';
        // Progress and Stop: the app reads "done" and sets "stop" between two fields.
        const run = { done: 0, total: 0, stop: false };
        window.__pelmoraFillRun = run;

        function keyOf(el) {
          if (!el) return '';
          const part = (x) => (x === undefined || x === null ? '' : String(x));
          return [part(el.tagName), part(el.id), part(el.name), part(el.placeholder)].join('|');
        }

        function currentValue(el) {
          if (!el || !('value' in el)) return '';
          return el.value === undefined || el.value === null ? '' : String(el.value);
        }

        function isUsableField(el) {
          if (!isVisible(el)) return false;
          if (el.tagName.toLowerCase() !== 'input') return true;
          const typeAttr = el.getAttribute('type');
          const type = norm(typeAttr === null ? 'text' : typeAttr);
          return !['radio', 'checkbox', 'hidden', 'button', 'submit'].includes(type);
        }

        function visibleLabels() {
          return Array.from(document.querySelectorAll('label,span,div')).filter(isVisible);
        }

        function usableFields() {
          return Array.from(document.querySelectorAll(inputSel)).filter(isUsableField);
        }

        // The innermost visible label-like elements whose text holds `want`: a wrapper whose text
        // equals its label's (an empty field adds none) is never taken for the label.
        function labelsWith(want, hints) {
          const found = visibleLabels().filter((el) => {
            const text = norm(el.textContent);
            return text && text.length <= 120 && (hints ? hints.some((h) => text.includes(h)) : text.includes(want));
          });
          return found.filter((el) => !found.some((other) => other !== el && el.contains(other)));
        }

        function isFieldElement(el) {
          return !!el && typeof el.matches === 'function' && el.matches(inputSel);
        }

        // The field a label names (for, aria-labelledby), wraps, or shares its own form-field box with.
        function ownedField(label) {
          const forId = label.getAttribute('for');
          if (forId) {
            const named = document.getElementById(forId);
            if (isFieldElement(named)) return named;
          }
          if (label.id) {
            const refs = Array.from(document.querySelectorAll('[aria-labelledby]')).find((el) =>
              isFieldElement(el) && el.getAttribute('aria-labelledby').split(/\s+/).includes(label.id));
            if (refs) return refs;
          }
          if (label.tagName.toLowerCase() === 'label') {
            const wrapped = Array.from(label.querySelectorAll(inputSel)).find(isUsableField);
            if (wrapped) return wrapped;
          }
          const box = label.closest(fieldBoxSel);
          if (!box) return null;
          const own = norm(label.textContent);
          const otherLabel = Array.from(box.querySelectorAll(labelTagSel)).some((l) =>
            !l.contains(label) && !label.contains(l) && norm(l.textContent) && norm(l.textContent) !== own);
          if (otherLabel) return null;
          return Array.from(box.querySelectorAll(inputSel)).find(isUsableField) || null;
        }

        // Fields that some label not about `want` owns: never found by position for it.
        function ownedByOthers(hints) {
          const owned = new Set();
          for (const label of document.querySelectorAll(labelTagSel)) {
            const text = norm(label.textContent);
            if (!text || hints.some((h) => text.includes(h))) continue;
            const field = ownedField(label);
            if (field) owned.add(field);
          }
          return owned;
        }

        function findFieldNearLabelText(labelText) {
          const want = norm(labelText);
          if (!want) return null;
          const labelEls = labelsWith(want);
          for (const label of labelEls) {
            const own = ownedField(label);
            if (own && isUsableField(own)) return own;
          }
          const taken = ownedByOthers([want]);
          const fields = usableFields().filter((f) => !taken.has(f));
          let best = null;
          let bestScore = Infinity;
          for (const label of labelEls) {
            const lc = centre(label);
            for (const field of fields) {
              const fc = centre(field);
              const dx = fc.x - lc.x;
              const dy = Math.abs(fc.y - lc.y);
              const score = Math.abs(dx) + 2 * dy + (dx < -20 ? 300 : 0);
              if (score < bestScore) {
                bestScore = score;
                best = field;
              }
            }
          }
          return best;
        }

        // The unused field that one of the key's labels owns.
        function labelOwnedField(key) {
          const hints = (labels[key] || []).map(norm).filter((h) => h);
          if (!hints.length) return null;
          for (const label of labelsWith(null, hints)) {
            const own = ownedField(label);
            if (own && isUsableField(own) && !used.has(keyOf(own))) return own;
          }
          return null;
        }

        function findByLabel(key) {
          const hints = (labels[key] || []).map(norm).filter((h) => h);
          if (!hints.length) return null;
          const owned = labelOwnedField(key);
          if (owned) return owned;
          const labelEls = labelsWith(null, hints);
          const taken = ownedByOthers(hints);
          const fields = usableFields().filter((f) => !used.has(keyOf(f)) && !taken.has(f));
          if (!fields.length) return null;
          let best = null;
          let bestScore = Infinity;
          for (const label of labelEls) {
            const lc = centre(label);
            let pick = null;
            let pickScore = Infinity;
            for (const field of fields) {
              const fc = centre(field);
              const dx = Math.abs(fc.x - lc.x);
              const dy = Math.abs(fc.y - lc.y);
              if (dy >= 260) continue;
              const score = dx + 1.8 * dy;
              if (score < pickScore) {
                pickScore = score;
                pick = field;
              }
            }
            if (pick && pickScore < bestScore) {
              bestScore = pickScore;
              best = pick;
            }
          }
          return best;
        }

        // Attribute words, including the bindings frameworks leave in the page.
        const attrBagNames = ['name', 'id', 'placeholder', 'aria-label', 'formcontrolname', 'ng-reflect-name',
          'ng-model', 'data-model', 'data-field'];

        function attrBag(field) {
          return norm(attrBagNames.map((a) => field.getAttribute(a) || '').join(' '));
        }

        function findByAttrTokens(words) {
          const wanted = (words || []).map(norm).filter((w) => w);
          if (!wanted.length) return null;
          for (const field of usableFields()) {
            if (used.has(keyOf(field))) continue;
            const bag = attrBag(field);
            if (wanted.some((w) => bag.includes(w))) return field;
          }
          return null;
        }

        const attrWords = {
          familyName: ['family', 'surname', 'last'],
          firstName: ['first', 'given'],
          middleName: ['middle'],
          passportNo: ['passport'],
          nationality: ['national'],
          residenceCountry: ['residence', 'country'],
          phoneNo: ['phone', 'mobile', 'tel'],
        };

        function findField(key) {
          for (const sel of selectors[key] || []) {
            let matches;
            try {
              matches = document.querySelectorAll(sel);
            } catch (e) {
              continue;
            }
            for (const el of matches) {
              if (isUsableField(el) && !used.has(keyOf(el))) return el;
            }
          }
          // A field its own label names beats one whose attributes merely share a word
          // ("phoneCode" for the phone number).
          const owned = labelOwnedField(key);
          if (owned) return owned;
          if (attrWords[key]) {
            const byWords = findByAttrTokens(attrWords[key]);
            if (byWords) return byWords;
          }
          return findByLabel(key);
        }

        function unused(el) {
          return el && !used.has(keyOf(el)) ? el : null;
        }

        function preferredField(key) {
          if (key === 'familyName') {
            const withHint = Array.from(document.querySelectorAll('input')).find(
              (el) => isUsableField(el) && !used.has(keyOf(el)) && norm(el.placeholder).includes('if none'));
            return withHint || unused(findFieldNearLabelText('Family Name'));
          }
          if (key === 'middleName') return unused(findFieldNearLabelText('Middle Name'));
          if (key === 'firstName') return unused(findFieldNearLabelText('First Name'));
          if (key === 'passportNo') {
            const middle = findFieldNearLabelText('Middle Name');
            const middleKey = middle ? keyOf(middle) : null;
            const near = findFieldNearLabelText('Passport No');
            if (near && !used.has(keyOf(near)) && keyOf(near) !== middleKey) return near;
            const byWords = findByAttrTokens(['passport', 'passport no', 'passportno']);
            if (byWords && keyOf(byWords) !== middleKey) return byWords;
            return null;
          }
          if (key === 'nationality') {
            const blocked = new Set(['Family Name', 'First Name', 'Middle Name', 'Passport No']
              .map(findFieldNearLabelText)
              .filter((el) => el)
              .map(keyOf));
            const near = findFieldNearLabelText('Nationality/Citizenship') || findFieldNearLabelText('Nationality');
            if (near && !used.has(keyOf(near)) && !blocked.has(keyOf(near))) return near;
            const byWords = findByAttrTokens(['nationality', 'citizenship', 'country']);
            if (byWords && !blocked.has(keyOf(byWords))) return byWords;
            return null;
          }
          if (key === 'residenceCountry') return unused(findFieldNearLabelText('Country/Territory of Residence'));
          return null;
        }

        function resolveFieldForKey(key) {
          return preferredField(key) || findField(key);
        }

        // ---- Entering values ----

        async function typeSlow(field, value) {
          const text = String(value);
          field.focus();
          field.value = '';
          field.dispatchEvent(new Event('input', { bubbles: true }));
          await pause(60, 120);
          for (const ch of text) {
            field.value = field.value + ch;
            field.dispatchEvent(new Event('input', { bubbles: true }));
            await pause(20, 70);
          }
          field.dispatchEvent(new Event('change', { bubbles: true }));
          return norm(field.value) === norm(text);
        }

        function click(el) {
          if (!el) return;
          clickOnce(el);
          try {
            el.click();
          } catch (e) {}
        }

        // One press and one click event: where each click adds something (a chip) two would add it twice.
        function clickOnce(el) {
          if (!el) return;
          try {
            el.scrollIntoView({ block: 'center' });
          } catch (e) {}
          for (const type of ['pointerdown', 'mousedown', 'mouseup', 'click']) {
            try {
              el.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view: window }));
            } catch (e) {}
          }
        }

        // The standard setter, past any value property a framework put on the element.
        // Text areas and selects take their own interface's setter: the input one rejects them.
        function setNativeValue(field, text) {
          const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype
            : field instanceof HTMLSelectElement ? HTMLSelectElement.prototype
            : field instanceof HTMLInputElement ? HTMLInputElement.prototype : null;
          const desc = proto && Object.getOwnPropertyDescriptor(proto, 'value');
          if (desc && desc.set) desc.set.call(field, text);
          else field.value = text;
        }

        async function typeByKeys(field, text, emitChange = true) {
          const s = String(text);
          field.focus();
          setNativeValue(field, '');
          field.dispatchEvent(new Event('input', { bubbles: true }));
          await pause(40, 110);
          for (const ch of s) {
            field.dispatchEvent(new KeyboardEvent('keydown', { key: ch, bubbles: true }));
            field.dispatchEvent(new KeyboardEvent('keypress', { key: ch, bubbles: true }));
            setNativeValue(field, currentValue(field) + ch);
            field.dispatchEvent(new Event('input', { bubbles: true }));
            field.dispatchEvent(new KeyboardEvent('keyup', { key: ch, bubbles: true }));
            await pause(20, 60);
          }
          if (emitChange) field.dispatchEvent(new Event('change', { bubbles: true }));
        }

        function visibleOptions() {
          return Array.from(document.querySelectorAll(optionSel)).filter((o) => isVisible(o) && norm(o.textContent));
        }

        // Entries of an open list, not every list item of the page.
        function listOptions() {
          return Array.from(document.querySelectorAll(listOptionSel)).filter((o) => isVisible(o) && norm(o.textContent));
        }

        function shownText(el) {
          const v = currentValue(el);
          if (v || el instanceof HTMLSelectElement || el instanceof HTMLInputElement) return norm(v);
          return norm(el.textContent);
        }

        // Whether the field now shows the entry that was clicked.
        function showsPick(field, entryText, wanted) {
          const shown = shownText(field);
          if (!shown) return false;
          const entry = norm(entryText);
          return entry.includes(shown) || shown.includes(entry) || wanted.some((w) => nameRank(shown, w) > 0);
        }

        function isListField(el) {
          return el instanceof HTMLSelectElement || norm(el.getAttribute('role')) === 'combobox'
            || norm(el.getAttribute('aria-haspopup')) === 'listbox';
        }

        // The CHN entry's text when one was clicked, else null.
        async function pickChnOption(prefix, field) {
          const option = visibleOptions().find((o) => {
            const t = norm(o.textContent);
            return t.startsWith('chn') || t.includes('chn : chinese') || t.includes('chn: chinese');
          });
          if (!option) return null;
          const text = option.textContent;
          click(option);
          await pause(120, 260);
          dbg(tag + ':' + prefix + ':picked=chn:after=' + currentValue(field));
          return text;
        }

        // A native select: the option that names a wanted text, by its text or its value.
        function chooseSelectOption(field, wanted) {
          const option = bestEntry(Array.from(field.options),
            (o, w) => Math.max(nameRank(o.textContent, w), nameRank(o.value, w)), wanted);
          if (option) field.value = option.value;
          field.dispatchEvent(new Event('change', { bubbles: true }));
          return !!option && field.value === option.value;
        }

        // A question answered by a list: open it, wait for its entries, click the wanted one.
        async function pickFromList(field, wanted, tag) {
          click(field);
          let entries = [];
          for (let waited = 0; waited < 2000 && !entries.length; waited += 150) {
            await sleep(150);
            entries = listOptions();
          }
          const entry = bestEntry(entries, (e, w) => nameRank(e.textContent, w), wanted);
          dbg(tag + ':' + tag + ':entries=' + entries.length + ':pick=' + (entry ? norm(entry.textContent) : 'none'));
          if (!entry) return false;
          const text = entry.textContent;
          click(entry);
          await pause(120, 260);
          return showsPick(field, text, wanted);
        }

        async function fillComboLike(field, value, mode) {
          const v = norm(value);
          const chinese = v.includes('chinese') || v === 'chn';
          const query = chinese ? 'CHN' : String(value);
          const wanted = [norm(query), v].concat((choices[mode] || []).map(norm))
            .filter((w, i, all) => w && all.indexOf(w) === i);
          if (!('value' in field)) return pickFromList(field, wanted, mode);
          click(field);
          await pause(120, 260);
          if (field instanceof HTMLSelectElement) {
            const chosen = chooseSelectOption(field, wanted);
            dbg(tag + ':' + mode + ':select=' + norm(query) + ':chosen=' + chosen + ':after=' + currentValue(field));
            return chosen;
          }
          await typeByKeys(field, query, mode !== 'nationality');
          let last = norm(currentValue(field));
          for (const delay of [0, 260, 520, 900, 1200]) {
            if (delay > 0) await sleep(delay);
            let now = norm(currentValue(field));
            if (now.length < 3) {
              await typeByKeys(field, query, false);
              now = norm(currentValue(field));
              dbg(tag + ':' + mode + ':retype@' + delay + ':' + now);
            }
            last = now;
          }
          await sleep(950 + Math.floor(Math.random() * 250));
          const offered = listOptions();
          if (chinese) {
            const text = await pickChnOption(mode, field);
            if (text !== null) return showsPick(field, text, wanted);
          } else {
            const entry = bestEntry(offered, (e, w) => nameRank(e.textContent, w), wanted);
            if (entry) {
              const text = entry.textContent;
              click(entry);
              await pause(120, 260);
              dbg(tag + ':' + mode + ':picked=' + norm(text) + ':after=' + currentValue(field));
              return showsPick(field, text, wanted);
            }
          }
          const finalValue = chinese ? last : norm(currentValue(field));
          dbg(tag + ':' + mode + ':typed=' + norm(query) + ':final=' + finalValue + ':pick=false');
          // Text left in a list that offered entries, none of them picked, is not a filled field.
          if (offered.length) return false;
          return chinese ? last.includes('chn') : finalValue.includes(v);
        }

        // ---- Gender ----

        function genderWords(female) {
          return female ? ['female', 'f', 'woman', 'หญิง'] : ['male', 'm', 'man', 'ชาย'];
        }

        function genderHints() {
          return ['gender'].concat((labels.gender || []).map(norm)).filter((h) => h);
        }

        function namesGender(text) {
          const t = norm(text);
          return genderHints().some((h) => t.includes(h)) || /\bsex\b/.test(t);
        }

        // A list (select or combobox) that answers the gender question.
        function genderListField() {
          for (const label of labelsWith(null, genderHints())) {
            const own = ownedField(label);
            if (own && isUsableField(own) && isListField(own)) return own;
          }
          return usableFields().find((f) => isListField(f) && /\b(gender|sex)\b/.test(attrBag(f))) || null;
        }

        // The question a radio group answers: its own aria label or legend, or the text just before it.
        function groupQuestion(radios) {
          let box = radios[0].parentElement;
          while (box && !radios.every((r) => box.contains(r))) box = box.parentElement;
          for (let level = 0; box && level < 4; level += 1, box = box.parentElement) {
            const labelledBy = box.getAttribute('aria-labelledby');
            if (labelledBy) {
              const text = labelledBy.split(/\s+/).map((id) => document.getElementById(id)).filter((el) => el)
                .map((el) => el.textContent).join(' ');
              if (norm(text)) return norm(text);
            }
            if (norm(box.getAttribute('aria-label'))) return norm(box.getAttribute('aria-label'));
            const legend = box.tagName.toLowerCase() === 'fieldset' ? box.querySelector('legend') : null;
            if (legend && norm(legend.textContent)) return norm(legend.textContent);
            let sib = box.previousElementSibling;
            for (let n = 0; sib && n < 2; n += 1, sib = sib.previousElementSibling) {
              const text = norm(sib.textContent);
              if (text && text.length <= 80) return text;
            }
          }
          return '';
        }

        // The radios of the first group (by name, or by parent where unnamed) whose own
        // question `asks` accepts.
        function radioGroupAsking(asks) {
          const groups = new Map();
          for (const radio of document.querySelectorAll('input[type="radio"]')) {
            const name = radio.name || ('#' + keyOf(radio.parentElement));
            if (!groups.has(name)) groups.set(name, []);
            groups.get(name).push(radio);
          }
          for (const radios of groups.values()) {
            if (asks(groupQuestion(radios))) return radios;
          }
          return [];
        }

        function genderRadios() {
          return radioGroupAsking((question) => {
            dbg(tag + ':gender:group=' + question.slice(0, 40));
            return namesGender(question);
          });
        }

        // A radio's own label: label[for] or a wrapping label.
        function radioOwnLabel(radio) {
          const byFor = radio.id
            ? Array.from(document.querySelectorAll('label[for]')).find((l) => l.getAttribute('for') === radio.id) : null;
          const label = byFor || radio.closest('label');
          return label && norm(label.textContent) ? label : null;
        }

        function radioOwnText(radio) {
          const label = radioOwnLabel(radio);
          return label ? norm(label.textContent) : norm(radio.getAttribute('aria-label'));
        }

        async function fillGender(value) {
          const g = norm(value);
          const female = g.includes('female') || g === 'f';
          const wanted = genderWords(female);
          const list = genderListField();
          if (list) {
            dbg(tag + ':gender:list=' + keyOf(list));
            const ok = list instanceof HTMLSelectElement ? chooseSelectOption(list, wanted)
              : await pickFromList(list, wanted, 'gender');
            out.push({ key: 'gender', ok: ok, note: ok ? 'option_picked' : 'option_not_found' });
            dbg(tag + ':gender:filled:' + ok + ':list');
            await pause(120, 260);
            return;
          }
          const radios = genderRadios();
          dbg(tag + ':gender:radios=' + radios.length);
          const names = (text) => wanted.some((w) => nameRank(text, w) > 0);
          // A host counts only when it holds this one radio: a box around the whole group
          // holds both words.
          const hostOf = (radio) => {
            const host = radio.closest(radioHostSel) || radio.parentElement;
            return host && host.querySelectorAll('input[type="radio"]').length === 1 ? host : null;
          };
          let target = radios.find((r) => names(radioOwnText(r)))
            || radios.find((r) => hostOf(r) && names(hostOf(r).textContent)) || null;
          if (!target && radios.length >= 2 && radios.every((r) => !radioOwnText(r) && !norm(hostOf(r) && hostOf(r).textContent))) {
            target = female ? radios[0] : radios[1];
            dbg(tag + ':gender:fallback_index');
          }
          let filled = false;
          if (target) {
            click(radioOwnLabel(target) || hostOf(target) || target);
            await pause(100, 220);
            target.checked = true;
            for (const type of ['click', 'input', 'change']) target.dispatchEvent(new Event(type, { bubbles: true }));
            await pause(80, 180);
            filled = target.checked === true;
            dbg(tag + ':gender:target=' + keyOf(target) + ':checked=' + target.checked);
          }
          out.push(filled ? { key: 'gender', ok: true, note: 'radio_checked' }
            : { key: 'gender', ok: false, note: 'radio_not_found' });
          dbg(tag + ':gender:filled:' + filled + ':radio');
          await pause(120, 260);
        }

        // ---- Date of birth ----

        const monthNames = ['january', 'february', 'march', 'april', 'may', 'june', 'july', 'august', 'september',
          'october', 'november', 'december'];

        function datePartOf(field) {
          const bag = attrBag(field);
          if (/yyyy|year|\byy\b/.test(bag)) return 'year';
          if (/\bmm\b|month/.test(bag)) return 'month';
          if (/\bdd\b|day/.test(bag)) return 'day';
          return null;
        }

        function looksLikeDateBox(field) {
          if (!(field instanceof HTMLInputElement)) return false;
          const ph = norm(field.getAttribute('placeholder'));
          return field.type === 'date' || /(dd|mm).*yy|yyyy.*(mm|dd)/.test(ph) || /birth|dob/.test(attrBag(field));
        }

        // The boxes of the date of birth: one box in the page's format, or a year, a month and a
        // day field, from the nearest block around the label that holds fields.
        function birthLayout() {
          const hints = ['date of birth', 'birth date'].concat((labels.birthYear || []).map(norm));
          for (const label of labelsWith(null, hints)) {
            for (let box = label.parentElement, level = 0; box && level < 3; box = box.parentElement, level += 1) {
              const fields = Array.from(box.querySelectorAll(inputSel))
                .filter((f) => isUsableField(f) && !used.has(keyOf(f)));
              if (!fields.length) continue;
              if (fields.length === 1 && looksLikeDateBox(fields[0])) return { single: fields[0] };
              const parts = {};
              for (const f of fields) {
                const part = datePartOf(f);
                if (part && !parts[part]) parts[part] = f;
              }
              if (parts.year && parts.month && parts.day) return { parts: parts };
              break;
            }
          }
          return null;
        }

        function formatDate(box, y, m, d) {
          if (box.type === 'date') return y + '-' + m + '-' + d;
          const ph = box.getAttribute('placeholder') || '';
          if (!/y{4}/i.test(ph) || !/m{2}/i.test(ph) || !/d{2}/i.test(ph)) return d + '/' + m + '/' + y;
          return ph.replace(/y{4}/i, y).replace(/m{2}/i, m).replace(/d{2}/i, d);
        }

        function isDisabled(field) {
          return !!field.disabled || norm(field.getAttribute('aria-disabled')) === 'true'
            || /(^|\s)(mat-mdc-select-disabled|mat-select-disabled|disabled)(\s|$)/.test(field.className || '');
        }

        // A linked list opens only after the one before it has a value: whether it did in time.
        async function whenEnabled(field) {
          for (let waited = 0; waited < 5000; waited += 100) {
            const ready = !isDisabled(field) && !(field instanceof HTMLSelectElement && field.options.length < 2);
            if (ready) return true;
            await sleep(100);
          }
          return false;
        }

        async function enterDatePart(field, part, text) {
          const wanted = [norm(text)];
          const month = Number(text);
          if (part === 'month' && month >= 1 && month <= 12) {
            wanted.push(monthNames[month - 1], monthNames[month - 1].slice(0, 3));
          }
          if (field instanceof HTMLSelectElement) return chooseSelectOption(field, wanted);
          if (!('value' in field)) return isListField(field) ? pickFromList(field, wanted, 'birth') : false;
          return typeSlow(field, text);
        }

        async function fillBirth() {
          const y = valueOf('birthYear');
          const m = valueOf('birthMonth');
          const d = valueOf('birthDay');
          if (!y || !m || !d) return false;
          const layout = birthLayout();
          if (!layout) return false;
          if (layout.single) {
            const box = layout.single;
            dbg(tag + ':birthDate:target=' + keyOf(box) + ':before=' + currentValue(box));
            const ok = (await typeSlow(box, formatDate(box, y, m, d))) === true;
            for (const key of ['birthYear', 'birthMonth', 'birthDay']) out.push({ key: key, ok: ok, note: 'filled' });
            dbg(tag + ':birthDate:filled:' + ok + ':after=' + currentValue(box));
            used.add(keyOf(box));
            await pause(150, 340);
            return true;
          }
          for (const [key, part, text] of [['birthYear', 'year', y], ['birthMonth', 'month', m], ['birthDay', 'day', d]]) {
            const field = layout.parts[part];
            await whenEnabled(field);
            dbg(tag + ':' + key + ':target=' + keyOf(field) + ':before=' + currentValue(field));
            const ok = (await enterDatePart(field, part, text)) === true;
            out.push({ key: key, ok: ok, note: 'filled' });
            dbg(tag + ':' + key + ':filled:' + ok + ':' + field.tagName.toLowerCase() + ':after=' + currentValue(field));
            used.add(keyOf(field));
            await pause(150, 340);
          }
          return true;
        }

        // ---- Travel and accommodation ----

        const tripDateKeys = ['arrivalDate', 'departureDate', 'dateOfBirth', 'passportExpiry'];
        const radioKeys = ['travelMode'];

        // A trip date in the field's own format (a date input, or its placeholder's order).
        async function fillTripDate(field, iso) {
          const parts = String(iso).split('-');
          if (parts.length !== 3) return 'not_a_date';
          const text = formatDate(field, parts[0], parts[1], parts[2]);
          if (field.type === 'date') {
            // A date input holds no half-typed date: it takes the whole value at once.
            field.focus();
            setNativeValue(field, text);
            field.dispatchEvent(new Event('input', { bubbles: true }));
            field.dispatchEvent(new Event('change', { bubbles: true }));
            await pause(60, 120);
            return field.value === text ? 'filled' : 'not_kept';
          }
          return (await typeSlow(field, text)) ? 'filled' : 'not_kept';
        }

        // A type-ahead list: type, wait for its entries, click the one that names the value. A
        // list may search by name rather than code, so the value's other names are tried in turn.
        // Typed text that no entry takes is not an answer.
        async function pickTypeAhead(field, value, key, wanted) {
          const text = await typeAndPick(field, [String(value)].concat(choices[key] || []), key, wanted);
          if (text === null) return 'option_not_found';
          return showsPick(field, text, wanted) ? 'filled' : 'not_kept';
        }

        // Types each query in turn until the list offers an entry that names a wanted text, and
        // clicks it: the entry's text, or null when no query found one.
        async function typeAndPick(field, queries, key, wanted, pick = click) {
          const distinct = queries.filter((q, i, all) => norm(q) && all.findIndex((o) => norm(o) === norm(q)) === i)
            .slice(0, 3);
          for (const query of distinct) {
            click(field);
            await pause(120, 260);
            await typeByKeys(field, query, false);
            let entries = [];
            for (let waited = 0; waited < 3000 && !entries.length; waited += 150) {
              await sleep(150);
              entries = listOptions();
            }
            const entry = bestEntry(entries, (e, w) => nameRank(e.textContent, w), wanted);
            dbg(tag + ':' + key + ':typed=' + norm(query) + ':entries=' + entries.length
              + ':pick=' + (entry ? norm(entry.textContent) : 'none'));
            if (!entry) continue;
            const text = entry.textContent;
            pick(entry);
            await pause(120, 260);
            return text;
          }
          return null;
        }

        // ---- Countries of the last 14 days ----

        const chipSel = 'mat-chip-row, mat-chip, .mat-mdc-chip-row, .mat-mdc-chip, .mat-chip, [role="row"]';
        const chipRemoveSel = '[matchipremove], .mat-mdc-chip-remove, .mat-chip-remove, button';

        // A type-ahead whose picks become chips: afterwards it holds one chip for each of the
        // trip's countries and no other. A chip already there stays, one the trip does not name
        // goes by its own button, a missing one is typed and picked; a country the list lacks
        // does not keep the others out.
        async function fillChips(field, codes, key) {
          const box = field.closest(fieldBoxSel) || field.parentElement;
          const wantedOf = codes.map((code, i) => [norm(code)].concat(((choices[key] || [])[i] || []).map(norm))
            .filter((w, j, all) => w && all.indexOf(w) === j));
          const chips = () => Array.from(box.querySelectorAll(chipSel)).filter(isVisible);
          const chipText = (chip) => {
            const label = chip.querySelector('.mdc-evolution-chip__text-label, .mat-chip-label');
            return label ? label.textContent : chip.textContent;
          };
          const countryOf = (chip) => wantedOf.findIndex((wanted) => wanted.some((w) => nameRank(chipText(chip), w) > 0));
          for (const chip of chips()) {
            if (countryOf(chip) >= 0) continue;
            dbg(tag + ':' + key + ':remove=' + norm(chipText(chip)));
            clickOnce(chip.querySelector(chipRemoveSel));
            await pause(100, 220);
          }
          let lacking = false;
          for (let i = 0; i < codes.length; i += 1) {
            if (chips().some((chip) => countryOf(chip) === i)) continue;
            const picked = await typeAndPick(field, [codes[i]].concat((choices[key] || [])[i] || []), key, wantedOf[i],
              clickOnce);
            if (picked === null) {
              lacking = true;
              // What was typed for it is no answer.
              setNativeValue(field, '');
              field.dispatchEvent(new Event('input', { bubbles: true }));
            }
          }
          const now = chips();
          const allThere = codes.every((c, i) => now.some((chip) => countryOf(chip) === i));
          if (lacking) return 'option_not_found';
          return allThere && now.every((chip) => countryOf(chip) >= 0) ? 'filled' : 'not_kept';
        }

        // Any answer by the kind of field that asks it; the note says why one was not entered.
        async function fillAnswer(field, value, key) {
          if (!(await whenEnabled(field))) return 'list_not_ready';
          const wanted = [norm(value)].concat((choices[key] || []).map(norm))
            .filter((w, i, all) => w && all.indexOf(w) === i);
          if (field instanceof HTMLSelectElement) return chooseSelectOption(field, wanted) ? 'filled' : 'option_not_found';
          if (!('value' in field)) {
            if (!isListField(field)) return 'not_a_field';
            return (await pickFromList(field, wanted, key)) ? 'filled' : 'option_not_found';
          }
          if (isListField(field) || norm(field.getAttribute('aria-autocomplete')) === 'list') {
            return pickTypeAhead(field, value, key, wanted);
          }
          return (await typeSlow(field, value)) ? 'filled' : 'not_kept';
        }

        // The radios of the group that asks `key`'s question.
        function radiosFor(key) {
          const hints = (labels[key] || []).map(norm).filter((h) => h);
          return radioGroupAsking((question) => hints.some((h) => question.includes(h)));
        }

        // A question answered by radios, or by a list where the form asks it that way.
        async function fillChoiceByRadio(key, value) {
          const radios = radiosFor(key);
          dbg(tag + ':' + key + ':radios=' + radios.length);
          if (!radios.length) {
            const field = resolveFieldForKey(key);
            if (!field) return 'not_found';
            const note = await fillAnswer(field, value, key);
            used.add(keyOf(field));
            return note;
          }
          const target = radios.find((r) => nameRank(radioOwnText(r), value) > 0)
            || radios.find((r) => nameRank(r.value, value) > 0);
          if (!target) return 'option_not_found';
          click(radioOwnLabel(target) || target);
          await pause(100, 220);
          if (!target.checked) {
            target.checked = true;
            for (const type of ['click', 'input', 'change']) target.dispatchEvent(new Event(type, { bubbles: true }));
          }
          await pause(80, 180);
          return target.checked ? 'radio_checked' : 'radio_not_checked';
        }

        // ---- The fill sequence ----

        function valueOf(key) {
          return values[key] === undefined || values[key] === null ? '' : String(values[key]);
        }

        function dataRowCount() {
          return out.filter((row) => !row.key.startsWith('_debug')).length;
        }

        dbg(tag + ':start');
        // Another card (MDAC, SG Arrival Card) names its keys and their order; every answer then goes
        // through the general entry, not the TDAC personal section's own rules.
        const generic = Array.isArray(input.order);
        const order = generic ? input.order : ['familyName', 'firstName', 'middleName', 'passportNo', 'birthYear', 'birthMonth',
          'birthDay', 'gender', 'residenceCountry', 'cityOfResidence', 'occupation', 'phoneCode', 'phoneNo', 'email',
          'nationality',
          // Travel, then the accommodation's cascade in the order its lists load.
          'arrivalDate', 'countryBoarded', 'purpose', 'travelMode', 'transportMode', 'flightNo', 'departureDate',
          'accommodationType', 'province', 'district', 'subDistrict', 'postCode', 'address',
          // The health declaration: the countries of the 14 days before arrival.
          'recentCountries'];
        const birthKeys = ['birthYear', 'birthMonth', 'birthDay'];
        const pending = order.filter((key) => valueOf(key) !== '');
        run.total = pending.length;
        let birthDone = false;
        let phoneCodeEntered = false;
        // The personal keys keep their rows as they always were; the others tell why one failed.
        const legacyKeys = ['familyName', 'firstName', 'middleName', 'passportNo', 'phoneNo'];
        for (let i = 0; i < pending.length; i += 1) {
          const key = pending[i];
          run.done = dataRowCount();
          if (run.stop) {
            const reported = new Set(out.map((row) => row.key));
            for (const rest of pending.slice(i)) {
              if (!reported.has(rest)) out.push({ key: rest, ok: false, note: 'stopped' });
            }
            dbg(tag + ':stopped');
            break;
          }
          if (birthKeys.includes(key)) {
            if (birthDone) continue;
            birthDone = await fillBirth();
            if (birthDone) continue;
          }
          let value = valueOf(key);
          if (key === 'gender') {
            await fillGender(value);
            continue;
          }
          if (radioKeys.includes(key)) {
            const note = await fillChoiceByRadio(key, value);
            const ok = note === 'radio_checked' || note === 'filled';
            out.push({ key: key, ok: ok, note: ok ? 'filled' : note });
            dbg(tag + ':' + key + ':filled:' + ok + ':' + note);
            await pause(150, 340);
            continue;
          }
          const field = resolveFieldForKey(key);
          if (key === 'phoneCode' && !field) {
            // No box of its own: the code stays in the number, which is typed whole.
            dbg(tag + ':phoneCode:in_number');
            continue;
          }
          if (key === 'phoneNo' && phoneCodeEntered) {
            const code = valueOf('phoneCode');
            if (value.startsWith(code)) value = value.slice(code.length).trim();
          }
          if (!field) {
            out.push({ key: key, ok: false, note: 'not_found' });
            dbg(tag + ':' + key + ':not_found');
            continue;
          }
          dbg(tag + ':' + key + ':target=' + keyOf(field) + ':before=' + currentValue(field));
          let ok;
          let note = 'filled';
          if (!generic && (key === 'nationality' || key === 'residenceCountry')) {
            ok = await fillComboLike(field, value, key);
          } else if (Array.isArray(values[key])) {
            note = await fillChips(field, values[key], key);
            ok = note === 'filled';
          } else if (tripDateKeys.includes(key)) {
            note = await fillTripDate(field, value);
            ok = note === 'filled';
          } else if (generic || !legacyKeys.includes(key)) {
            note = await fillAnswer(field, value, key);
            ok = note === 'filled';
          } else if (field.tagName.toLowerCase() === 'select') {
            ok = chooseSelectOption(field, [norm(value)]);
          } else if (!('value' in field)) {
            // Text set on an element that holds none would only be an expando.
            ok = isListField(field) ? await pickFromList(field, [norm(value)], key) : false;
          } else {
            ok = await typeSlow(field, value);
          }
          ok = ok === true;
          if (key === 'phoneCode') phoneCodeEntered = ok;
          out.push({ key: key, ok: ok, note: note });
          dbg(tag + ':' + key + ':filled:' + ok + ':' + field.tagName.toLowerCase() + ':after=' + currentValue(field));
          used.add(keyOf(field));
          await pause(150, 340);
        }
        run.done = dataRowCount();
        return out;
      })();
    