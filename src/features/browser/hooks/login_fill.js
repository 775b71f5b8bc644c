// Login fill: writes a saved login into the first form with a password field and completes
// with true, or false when there is no such form. Called with the user name, the password and
// the host the login was saved for; a page on another host is left alone, since the page may
// have changed while the login was being read.
(function (username, password, host) {
  if (window.location.hostname !== host) return false;
  const USERNAME = [
    'input[type="email"]',
    'input[name*="user" i]',
    'input[id*="user" i]',
    'input[name*="email" i]',
    'input[type="text"]',
  ].join(', ');
  const PASSWORD = 'input[type="password"]';

  const form = Array.from(document.querySelectorAll('form')).find((f) => f.querySelector(PASSWORD));
  if (!form) return false;
  const userField = form.querySelector(USERNAME);
  const passwordField = form.querySelector(PASSWORD);
  if (!userField || !passwordField) return false;

  const enter = (field, value) => {
    field.focus();
    field.value = value;
    field.dispatchEvent(new Event('input', { bubbles: true }));
    field.dispatchEvent(new Event('change', { bubbles: true }));
  };
  enter(userField, username);
  enter(passwordField, password);
  return true;
})
