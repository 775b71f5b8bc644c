;
        // TDAC arrival card: locate each field by selectors, attribute words and the
        // position of its label, then enter values the way a person would.
        const out = [];
        let debugCount = 0;
        const used = new Set();
        const values = (input && input.values) || {};
        const selectors = (input && input.selectors) || {};
        const labels = (input && input.labels) || {};
        const debug = !!input && input.debug === true;
        const inputSel = 'input,textarea,select,[role="combobox"],[role="textbox"]';
        const optionSel = '[role="option"], li, .mat-option, .v-list-item';
        const radioHostSel = 'mat-radio-button, .mat-radio-button, .mat-mdc-radio-button, label, div';

        function dbg(message) {
          if (!debug) return;
          debugCount += 1;
          out.push({ key: '_debug:' + debugCount, ok: true, note: String(message) });
        }

        function norm(x) {
          if (x === undefined || x === null) return '';
          return String(x).replace(/\s+/g, ' ').trim().toLowerCase();
        }

        function sleep(ms) {
          return new Promise((resolve) => setTimeout(resolve, ms));
        }

        function pause(min, max) {
          return sleep(min + Math.floor(Math.random() * (max - min + 1)));
        }

        function keyOf(el) {
          if (!el) return '';
          const part = (x) => (x === undefined || x === null ? '' : String(x));
          return [part(el.tagName), part(el.id), part(el.name), part(el.placeholder)].join('|');
        }

        function currentValue(el) {
          if (!el || !('value' in el)) return '';
          return el.value === undefined || el.value === null ? '' : String(el.value);
        }

        function isVisible(el) {
          if (!el) return false;
          const r = el.getBoundingClientRect();
          if (!(r.width > 0) || !(r.height > 0)) return false;
          const cs = window.getComputedStyle(el);
          return !!cs && cs.display !== 'none' && cs.visibility !== 'hidden';
        }

        function isUsableField(el) {
          if (!isVisible(el)) return false;
          if (el.tagName.toLowerCase() !== 'input') return true;
          const typeAttr = el.getAttribute('type');
          const type = norm(typeAttr === null ? 'text' : typeAttr);
          return !['radio', 'checkbox', 'hidden', 'button', 'submit'].includes(type);
        }

        function centre(el) {
          const r = el.getBoundingClientRect();
          return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
        }

        function visibleLabels() {
          return Array.from(document.querySelectorAll('label,span,div')).filter(isVisible);
        }

        function usableFields() {
          return Array.from(document.querySelectorAll(inputSel)).filter(isUsableField);
        }

        function findFieldNearLabelText(labelText) {
          const want = norm(labelText);
          if (!want) return null;
          const fields = usableFields();
          let best = null;
          let bestScore = Infinity;
          for (const label of visibleLabels()) {
            const text = norm(label.textContent);
            if (!text || !text.includes(want) || text.length > 120) continue;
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

        function findByLabel(key) {
          const hints = (labels[key] || []).map(norm).filter((h) => h);
          if (!hints.length) return null;
          const fields = usableFields().filter((f) => !used.has(keyOf(f)));
          if (!fields.length) return null;
          let best = null;
          let bestScore = Infinity;
          for (const label of visibleLabels()) {
            const text = norm(label.textContent);
            if (!text || text.length > 120 || !hints.some((h) => text.includes(h))) continue;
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

        function findByAttrTokens(words) {
          const wanted = (words || []).map(norm).filter((w) => w);
          if (!wanted.length) return null;
          for (const field of usableFields()) {
            if (used.has(keyOf(field))) continue;
            const bag = norm(['name', 'id', 'placeholder', 'aria-label']
              .map((a) => field.getAttribute(a) || '')
              .join(' '));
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
          try {
            el.scrollIntoView({ block: 'center' });
          } catch (e) {}
          for (const type of ['pointerdown', 'mousedown', 'mouseup', 'click']) {
            try {
              el.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view: window }));
            } catch (e) {}
          }
          try {
            el.click();
          } catch (e) {}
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

        async function pickChnOption(prefix, field) {
          const option = visibleOptions().find((o) => {
            const t = norm(o.textContent);
            return t.startsWith('chn') || t.includes('chn : chinese') || t.includes('chn: chinese');
          });
          if (!option) return false;
          click(option);
          await pause(120, 260);
          dbg('tdac:' + prefix + ':picked=chn:after=' + currentValue(field));
          return true;
        }

        // Any other nationality: the option for that value ("THA : THAI" for "THA" or "thai"),
        // never the CHN entry of a list that shows every country.
        async function pickValueOption(prefix, field, wanted) {
          const option = visibleOptions().find((o) => {
            const t = norm(o.textContent);
            return t.startsWith(wanted + ' ') || t.startsWith(wanted + ':') || t.includes(' : ' + wanted);
          });
          if (!option) return false;
          click(option);
          await pause(120, 260);
          dbg('tdac:' + prefix + ':picked=' + wanted + ':after=' + currentValue(field));
          return true;
        }

        // A native select has no option list to wait for: choose the option directly.
        function chooseSelectOption(field, wanted) {
          const option = Array.from(field.options).find(
            (o) => norm(o.textContent).includes(wanted) || norm(o.value) === wanted);
          if (option) field.value = option.value;
          field.dispatchEvent(new Event('change', { bubbles: true }));
          return !!option;
        }

        async function fillComboLike(field, value, mode) {
          const v = norm(value);
          const chinese = v.includes('chinese') || v === 'chn';
          click(field);
          await pause(120, 260);
          const query = chinese ? 'CHN' : String(value);
          if (field instanceof HTMLSelectElement) {
            const chosen = chooseSelectOption(field, norm(query));
            dbg('tdac:' + mode + ':select=' + norm(query) + ':chosen=' + chosen + ':after=' + currentValue(field));
            return chosen;
          }
          const typable = 'value' in field;
          if (typable) await typeByKeys(field, query, mode !== 'nationality');
          let last = norm(currentValue(field));
          for (const delay of [0, 260, 520, 900, 1200]) {
            if (delay > 0) await sleep(delay);
            let now = norm(currentValue(field));
            if (typable && now.length < 3) {
              await typeByKeys(field, query, false);
              now = norm(currentValue(field));
              dbg('tdac:' + mode + ':retype@' + delay + ':' + now);
            }
            last = now;
          }
          await sleep(950 + Math.floor(Math.random() * 250));
          if (chinese) {
            if (await pickChnOption(mode, field)) return true;
            dbg('tdac:' + mode + ':typed=' + norm(query) + ':final=' + last + ':pick=false');
            return last.includes('chn');
          }
          if (await pickValueOption(mode, field, v)) return true;
          const finalValue = norm(currentValue(field));
          dbg('tdac:' + mode + ':typed=' + norm(query) + ':final=' + finalValue + ':pick=false');
          return finalValue.includes(v);
        }

        function selectStep(field, value) {
          chooseSelectOption(field, norm(value));
        }

        async function fillGender(value) {
          const g = norm(value);
          const female = g.includes('female') || g === 'f';
          const anchor = findFieldNearLabelText('Gender');
          const block = (anchor && anchor.closest('div,td,section,form')) || document.body;
          let radios = Array.from(block.querySelectorAll('input[type="radio"]'));
          if (!radios.length) radios = Array.from(document.querySelectorAll('input[type="radio"]'));
          dbg('tdac:gender:radios=' + radios.length);
          const hostOf = (radio) => radio.closest(radioHostSel) || radio.parentElement;
          let target = null;
          for (const radio of radios) {
            const host = hostOf(radio);
            const text = norm(host ? host.textContent : '');
            if (!text) continue;
            if (female ? text.includes('female') : text.includes('male') && !text.includes('female')) {
              target = radio;
              break;
            }
          }
          if (!target && radios.length >= 2) {
            target = female ? radios[0] : radios[1];
            dbg('tdac:gender:fallback_index');
          }
          let filled = false;
          if (target) {
            click(target.closest(radioHostSel) || target);
            await pause(100, 220);
            target.checked = true;
            for (const type of ['click', 'input', 'change']) target.dispatchEvent(new Event(type, { bubbles: true }));
            await pause(80, 180);
            filled = target.checked === true;
            dbg('tdac:gender:target=' + keyOf(target) + ':checked=' + target.checked);
          }
          out.push(filled ? { key: 'gender', ok: true, note: 'radio_checked' }
            : { key: 'gender', ok: false, note: 'radio_not_found' });
          dbg('tdac:gender:filled:' + filled + ':radio');
          await pause(120, 260);
        }

        // ---- The fill sequence ----

        dbg('tdac:start');
        const order = ['familyName', 'firstName', 'middleName', 'passportNo', 'birthYear', 'birthMonth',
          'birthDay', 'gender', 'residenceCountry', 'phoneNo', 'nationality'];
        for (const key of order) {
          const value = values[key] === undefined || values[key] === null ? '' : String(values[key]);
          if (value === '') continue;
          if (key === 'gender') {
            await fillGender(value);
            continue;
          }
          const field = resolveFieldForKey(key);
          if (!field) {
            out.push({ key: key, ok: false, note: 'not_found' });
            dbg('tdac:' + key + ':not_found');
            continue;
          }
          dbg('tdac:' + key + ':target=' + keyOf(field) + ':before=' + currentValue(field));
          let ok;
          if (key === 'nationality' || key === 'residenceCountry') {
            ok = await fillComboLike(field, value, key);
          } else if (field.tagName.toLowerCase() === 'select') {
            selectStep(field, value);
            ok = true;
          } else {
            ok = await typeSlow(field, value);
          }
          ok = ok === true;
          out.push({ key: key, ok: ok, note: 'filled' });
          dbg('tdac:' + key + ':filled:' + ok + ':' + field.tagName.toLowerCase() + ':after=' + currentValue(field));
          used.add(keyOf(field));
          await pause(150, 340);
        }
        return out;
      })();
    