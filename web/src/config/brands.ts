export const PRODUCT_BRANDS = ['keph', 'jaxo', 'pelisk'] as const;
export type ProductBrand = (typeof PRODUCT_BRANDS)[number];

export type BrandNameKind = 'aiSuite' | 'agents' | 'copilot';

const BRAND_NAMES: Record<ProductBrand, Partial<Record<BrandNameKind, string>> & { agents: string }> = {
  keph: { aiSuite: 'Keph AI', agents: 'Keph Agent Ridor', copilot: 'Keph Copilot' },
  jaxo: { aiSuite: 'Jaxo AI', agents: 'Jaxo AI Agents', copilot: 'Jaxo AI Lumenpath' },
  pelisk: { agents: 'Pelisk' },
};

export function isProductBrand(value: string): value is ProductBrand {
  return (PRODUCT_BRANDS as readonly string[]).includes(value);
}

/**
 * With the international-platform flag, the name of that kind for jaxo (true) or keph
 * (false); with a brand key, that brand's agents name whatever the kind.
 */
export function resolveBrandProductName(kind: BrandNameKind, brandOrFlag: ProductBrand | boolean): string | undefined {
  if (typeof brandOrFlag === 'boolean') return BRAND_NAMES[brandOrFlag ? 'jaxo' : 'keph'][kind];
  return BRAND_NAMES[brandOrFlag].agents;
}

export function brandLogoSrc(brand: ProductBrand): string {
  return `/brand/vorn-icon-${brand}.svg`;
}
