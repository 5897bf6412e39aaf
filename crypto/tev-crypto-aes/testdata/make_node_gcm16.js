// Writes node_gcm16.json: AES-256-GCM values sealed by Node's crypto (OpenSSL
// underneath, but not this library) under 16-byte nonces, with empty AAD.
// Run: node make_node_gcm16.js > node_gcm16.json
'use strict';
const crypto = require('crypto');
const cases = [];
for (const size of [0, 1, 15, 16, 33, 300]) {
  const key = crypto.randomBytes(32);
  const iv = crypto.randomBytes(16);
  const plaintext = crypto.randomBytes(size);
  const cipher = crypto.createCipheriv('aes-256-gcm', key, iv, { authTagLength: 16 });
  const ct = Buffer.concat([cipher.update(plaintext), cipher.final()]);
  const sealed = Buffer.concat([ct, cipher.getAuthTag()]);
  cases.push({
    key: key.toString('hex'),
    iv_b64url: iv.toString('base64url'),
    plaintext: plaintext.toString('hex'),
    data_b64url: sealed.toString('base64url'),
  });
}
process.stdout.write(JSON.stringify({ generator: 'node ' + process.version, cases }, null, 1) + '\n');
